/*
 * Narrows the planning lists to a set of vehicles and completes a search's result from the last
 * full load. A search first goes through findGaps, which compares the found vehicles with the
 * found entries and fills what it can from the base. The caller can fill the slots still empty
 * before passing the gaps to assembleSearch, which appends them and ends in restrictTo. A filter
 * can call restrictTo directly. The functions share no state, and a null base means that nothing
 * has been loaded yet.
 */
#include "state/gantt_chart_car_cubit/planning_merge.h"

#include <QSet>

namespace planning {

namespace {

QSet<QString> idsOf(const std::vector<Vehicle> &vehicles)
{
    QSet<QString> ids;
    ids.reserve(qsizetype(vehicles.size()));
    for (const Vehicle &v : vehicles)
        ids.insert(v.id());
    return ids;
}

template <typename T, typename Key> std::vector<T> keep(const std::vector<T> &all, const QSet<QString> &ids, Key key)
{
    std::vector<T> kept;
    for (const T &record : all) {
        if (ids.contains(key(record)))
            kept.push_back(record);
    }
    return kept;
}

} // namespace

// Without given entries, the base's assignments are filtered by vehicle id; given entries are
// taken as they are, unfiltered. With a null base, the lists that would come from it are empty
// rather than null.
GanttChartCarLoaded restrictTo(VehicleList vehicles, const GanttChartCarLoaded *base, VehicleAssignmentList entries)
{
    GanttChartCarLoaded result;
    // The ids must be collected before the next line moves the list away.
    const QSet<QString> ids = idsOf(*vehicles);
    result.vehicles = std::move(vehicles);
    if (entries)
        result.assignments = std::move(entries);
    else
        result.assignments = shareList(base ? keep(*base->assignments, ids, [](const VehicleAssignment &e) {
            return e.vehicleId();
        })
                                            : std::vector<VehicleAssignment>{});
    // A case without a vehicle is looked up under the empty id, so it drops out unless a vehicle
    // has that id.
    result.cases = shareList(base ? keep(*base->cases, ids, [](const Case &c) { return c.vehicleId().value_or(QString()); })
                                  : std::vector<Case>{});
    result.mileageReports =
        shareList(base ? keep(*base->mileageReports, ids, [](const MileageReport &r) { return r.vehicleId(); })
                       : std::vector<MileageReport>{});
    return result;
}

// With found vehicles A and B and entries for B, C and C, missingIds is [C] and idleIds is [A].
SearchGaps findGaps(const std::vector<Vehicle> &foundVehicles, const std::vector<VehicleAssignment> &foundEntries,
                    const GanttChartCarLoaded *base)
{
    SearchGaps gaps;
    const QSet<QString> foundIds = idsOf(foundVehicles);
    QSet<QString> booked, seenMissing;
    for (const VehicleAssignment &entry : foundEntries) {
        booked.insert(entry.vehicleId());
        if (!foundIds.contains(entry.vehicleId()) && !seenMissing.contains(entry.vehicleId())) {
            seenMissing.insert(entry.vehicleId());
            gaps.missingIds.push_back(entry.vehicleId());
        }
    }
    for (const Vehicle &v : foundVehicles) {
        if (!booked.contains(v.id()))
            gaps.idleIds.push_back(v.id());
    }

    // Slot i of each result list belongs to id i, so both lists get their full size even without a
    // base; an empty optional means not answered.
    gaps.missingVehicles.resize(gaps.missingIds.size());
    gaps.idleEntries.resize(gaps.idleIds.size());
    if (!base)
        return gaps;
    QHash<QString, qsizetype> baseVehicle;
    for (qsizetype i = 0; i < qsizetype(base->vehicles->size()); ++i)
        baseVehicle.insert((*base->vehicles)[size_t(i)].id(), i);
    for (size_t i = 0; i < gaps.missingIds.size(); ++i) {
        const auto at = baseVehicle.constFind(gaps.missingIds[i]);
        if (at != baseVehicle.cend())
            gaps.missingVehicles[i] = (*base->vehicles)[size_t(*at)];
    }
    QHash<QString, size_t> idleSlot;
    for (size_t i = 0; i < gaps.idleIds.size(); ++i) {
        if (baseVehicle.contains(gaps.idleIds[i])) {
            // The slot is filled before any entry is seen, so a vehicle known to have no entries
            // gets an empty list, which differs from an unanswered slot.
            gaps.idleEntries[i].emplace();
            idleSlot.insert(gaps.idleIds[i], i);
        }
    }
    if (!idleSlot.isEmpty()) {
        for (const VehicleAssignment &entry : *base->assignments) {
            const auto at = idleSlot.constFind(entry.vehicleId());
            if (at != idleSlot.cend())
                gaps.idleEntries[*at]->push_back(entry);
        }
    }
    return gaps;
}

GanttChartCarLoaded assembleSearch(std::vector<Vehicle> foundVehicles, std::vector<VehicleAssignment> foundEntries,
                                   const SearchGaps &gaps, const GanttChartCarLoaded *base)
{
    // Slots still empty are skipped: that id stays without a vehicle, and its entries remain in
    // the result.
    for (const std::optional<Vehicle> &vehicle : gaps.missingVehicles) {
        if (vehicle)
            foundVehicles.push_back(*vehicle);
    }
    for (const auto &entries : gaps.idleEntries) {
        if (entries)
            foundEntries.insert(foundEntries.end(), entries->begin(), entries->end());
    }
    return restrictTo(shareList(std::move(foundVehicles)), base, shareList(std::move(foundEntries)));
}

} // namespace planning
