/*
 * Turns plain maps from QML into typed record lists, each wrapped in one QVariant that QML can
 * hand on. Each invokable gives a small builder to shared(), which runs it on every map and shares
 * the resulting vector. The text and time helpers decide what a missing key becomes, so incomplete
 * test data still yields a record.
 */
#include "chart_records.h"

#include "models/record_lists.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <optional>

namespace {

QString textOf(const QVariantMap &map, const char *key) { return map.value(QLatin1String(key)).toString(); }

// A missing key, null or undefined gives nullopt, while an empty text stays a present value, so
// tests can tell the two apart.
std::optional<QString> optionalText(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QLatin1String(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// A Date made in QML arrives as a QDateTime and is converted directly; other values are parsed as
// text. A missing or unparsable value becomes a default CivilDateTime and raises no error.
CivilDateTime timeOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (value.metaType().id() == QMetaType::QDateTime)
        return CivilDateTime::fromQDateTime(value.toDateTime());
    return CivilDateTime::parse(value.toString()).value_or(CivilDateTime());
}

// Record has to be named by the caller, since it can't be deduced from the arguments. The order of
// the list is kept, and an element that isn't a map reaches the builder as an empty map.
template <typename Record, typename Make> QVariant shared(const QVariantList &list, Make make)
{
    std::vector<Record> out;
    out.reserve(size_t(list.size()));
    for (const QVariant &v : list)
        out.push_back(make(v.toMap()));
    return QVariant::fromValue(shareList(std::move(out)));
}

} // namespace

QVariant ChartRecords::vehicles(const QVariantList &list) const
{
    return shared<Vehicle>(list, [](const QVariantMap &m) {
        Vehicle::Fields f;
        f.id = textOf(m, "id");
        f.displayName = optionalText(m, "displayName");
        f.licencePlate = optionalText(m, "licencePlate");
        return Vehicle(std::move(f));
    });
}

QVariant ChartRecords::assignments(const QVariantList &list) const
{
    return shared<VehicleAssignment>(list, [](const QVariantMap &m) {
        VehicleAssignment::Fields f;
        f.id = m.value(QStringLiteral("id")).toLongLong();
        // The keys here differ from the field names: label fills assigneeName and resourceId fills
        // vehicleId.
        f.assigneeName = textOf(m, "label");
        f.vehicleId = textOf(m, "resourceId");
        f.fromTime = timeOf(m, "start");
        f.toTime = timeOf(m, "end");
        return VehicleAssignment(std::move(f));
    });
}

QVariant ChartRecords::cases(const QVariantList &list) const
{
    return shared<Case>(list, [](const QVariantMap &m) {
        Case::Fields f;
        f.id = m.value(QStringLiteral("id")).toLongLong();
        f.name = optionalText(m, "name");
        f.vehicleId = optionalText(m, "vehicleId");
        f.comment = optionalText(m, "comment");
        f.startTime = timeOf(m, "startTime");
        f.expectedEndTime = timeOf(m, "expectedEndTime");
        f.endTime = timeOf(m, "endTime");
        return Case(std::move(f));
    });
}

QVariant ChartRecords::mileageReports(const QVariantList &list) const
{
    return shared<MileageReport>(list, [](const QVariantMap &m) {
        MileageReport::Fields f;
        f.id = m.value(QStringLiteral("id")).toLongLong();
        f.vehicleId = textOf(m, "vehicleId");
        f.time = timeOf(m, "time");
        f.measuringUnit = textOf(m, "measuringUnit");
        f.value = m.value(QStringLiteral("value")).toDouble();
        f.comment = textOf(m, "comment");
        return MileageReport(std::move(f));
    });
}

void ChartRecords::registerForQml()
{
    qmlRegisterSingletonType<ChartRecords>("VantrelTest", 1, 0, "ChartRecords",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new ChartRecords; });
}
