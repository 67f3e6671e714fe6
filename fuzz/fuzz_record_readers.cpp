// Arbitrary bytes into every list reader of the records. Reading may fail only with FormatError
// (RecordError included); a record that reads must write, and a typed body must read back to the
// same body.

#include "models/case_record.h"
#include "models/mileage_report.h"
#include "models/node_item.h"
#include "models/organisation.h"
#include "models/record_reader.h"
#include "models/vehicle.h"
#include "models/vehicle_assignment.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

// Reads the same root twice, first through listFromData and then through R's own listFromJson.
// Each pass has its own try, so a FormatError in the first still lets the second run. The list is
// complete before write sees a record, so a reader that throws halfway writes nothing. Other
// exception types leave this function uncaught.
template <typename R, typename W>
void readAll(simdjson::dom::element root, W write)
{
    for (int shape = 0; shape < 2; ++shape) {
        try {
            const std::vector<R> list = shape == 0 ? listFromData<R>(root) : R::listFromJson(root);
            for (const R &r : list)
                write(r);
        } catch (const FormatError &) {
        }
    }
}

// A typed body read back gives the same body.
template <typename R>
void roundTrip(const R &r)
{
    // Compares the two bodies rather than the two records, so R needs toJson and fromJson but no
    // equality of its own.
    const QByteArray body = json::write(r.toJson());
    const auto doc = json::Document::parse(body);
    if (!(R::fromJson(doc->root()).toJson() == r.toJson()))
        std::abort();
}

void addNodes(const std::vector<OrgUnit> &units)
{
    // The units share one root, and each is added in a try of its own: one refused with
    // RecordError is skipped, and the next meets the tree as it then stands.
    const auto root = NodeItem::create(Tenant(Tenant::Fields{.id = "t"}), QStringLiteral("t"), QStringLiteral("T"));
    for (const OrgUnit &u : units) {
        try {
            root->addChild(NodeItem::create(u, u.id(), u.name()));
        } catch (const RecordError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Declared outside the try because root points into this document, which must live until the
    // last reader is done.
    std::shared_ptr<const json::Document> doc;
    try {
        doc = json::Document::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const FormatError &) {
        return 0;
    }
    const simdjson::dom::element root = doc->root();

    readAll<Vehicle>(root, [](const Vehicle &v) { json::write(v.toMap()); (void)v.pool(); });
    readAll<VehicleType>(root, [](const VehicleType &v) { json::write(v.toMap()); });
    readAll<Pool>(root, [](const Pool &v) { json::write(v.toMap()); });
    // Only read; nothing is written back for this type.
    readAll<GeneralStatus>(root, [](const GeneralStatus &) {});
    readAll<Availability>(root, [](const Availability &v) { json::write(v.toMap()); });
    readAll<VehicleStat>(root, [](const VehicleStat &v) { roundTrip(v); });
    readAll<Case>(root, [](const Case &v) { roundTrip(v); });
    readAll<CaseType>(root, [](const CaseType &v) { json::write(v.toJson()); });
    readAll<MileageReport>(root, [](const MileageReport &v) { roundTrip(v); });
    readAll<VehicleAssignment>(root, [](const VehicleAssignment &v) {
        roundTrip(v);
        (void)Assignment::fromVehicleAssignment(v);
    });
    readAll<Tenant>(root, [](const Tenant &v) { json::write(v.toMap()); });
    readAll<Person>(root, [](const Person &v) { json::write(v.toMap()); (void)v.orgUnitDropdownValue(); });
    readAll<Team>(root, [](const Team &v) { roundTrip(v); });
    readAll<OrgUnit>(root, [](const OrgUnit &v) { json::write(v.toMap()); });

    try {
        simdjson::dom::element top;
        // The type is tested first because value_unsafe does not check for an error. An object
        // holding the key passes that value on; an array, or an object without the key, is passed
        // whole.
        if (root.is_object() && root.get_object().value_unsafe().at_key("TopLevelOrgUnits").get(top) == simdjson::SUCCESS)
            addNodes(OrgUnit::listFromTree(top));
        else
            addNodes(OrgUnit::listFromTree(root));
    } catch (const FormatError &) {
    }
    return 0;
}
