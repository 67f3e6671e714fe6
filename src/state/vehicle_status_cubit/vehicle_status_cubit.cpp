/*
 * Runs a status board on built-in sample data, without any service. Searches, filters and sample
 * loads all pass through fetchLater, which shows the loading state and publishes a second later; a
 * drop edits the lists and publishes at once. m_lists is the working copy behind both paths, and
 * publishFetched copies it into the state that columns() turns into maps. The request counter ties
 * the paths together: raising it makes a publication still waiting on its timer void.
 */
#include "state/vehicle_status_cubit/vehicle_status_cubit.h"

#include "util/errors.h"

#include <QDebug>
#include <QTimer>
#include <QVariantMap>

namespace {

std::vector<VehicleType> sampleVehicleTypes()
{
    std::vector<VehicleType> out;
    for (const char *name : {"Tram", "Car", "Truck", "Motorbike", "Forklift", "Boat"})
        out.emplace_back(1, QString::fromLatin1(name), QStringLiteral("1"));
    return out;
}

std::vector<Pool> samplePools()
{
    std::vector<Pool> out;
    for (const char *name : {"Forklifts", "Motorbikers", "Trams", "Mopeds", "Taxies", "Cars", "Trucks"})
        out.emplace_back(QStringLiteral("1"), QString::fromLatin1(name), QStringLiteral("1"));
    return out;
}

std::vector<VehicleStat> sampleVehicleStats()
{
    std::vector<VehicleStat> out;
    for (const char *availability : {"In procurement", "Active:Reserved", "Active:Free"})
        out.emplace_back(QString::fromLatin1(availability), QStringLiteral("status"), 2);
    return out;
}

BoardColumns sampleBoard()
{
    struct Row {
        const char *name, *make, *distance;
        int status;
    };
    // One row per column, in column order; the length must match the five lists of BoardColumns,
    // as the loop below indexes both with the same number.
    static constexpr Row rows[5] = {{"Perrin", "Skoda", "1 mile away", 0},
                                    {"Mirel", "Bmw", "15 mile away", 1},
                                    {"Kestrin", "Mercedes", "7 mile away", 2},
                                    {"Brennik", "Volkswagen", "3 mile away", 1},
                                    {"Olvar", "Ford", "21 mile away", 0}};
    BoardColumns board;
    for (int column = 0; column < 5; ++column) {
        const Row &r = rows[column];
        // The status comes first in a card but last in a row. The column number goes in as
        // ownerList, so a card agrees with the list that holds it from the start.
        board[column].push_back({r.status, QString::fromLatin1(r.name), QString::fromLatin1(r.make),
                                 QString::fromLatin1(r.distance), column});
    }
    return board;
}

QVariantMap filter(const QString &label, const QVariant &value, const QString &filterName)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("filterName"), filterName},
            {QStringLiteral("selected"), false}};
}

} // namespace

// The sample lists are const members and can only be filled here. m_lists stays empty until the
// first sample load, so a search before it publishes five empty columns.
VehicleStatusCubit::VehicleStatusCubit(QObject *parent)
    : CubitBase(parent), Cubit(VehiclestatusInitial{}), m_vehicleTypes(sampleVehicleTypes()),
      m_pools(samplePools()), m_vehicleStats(sampleVehicleStats())
{
}

QVariantList VehicleStatusCubit::columns() const
{
    return listPerState([this]() -> QVariantList {
        QVariantList out;
        const auto *fetched = as<VehicleStatusFetched>();
        if (!fetched)
            return out;
        for (const auto &column : fetched->columns) {
            QVariantList cards;
            for (const DraggableCard &c : column)
                cards.append(QVariantMap{{QStringLiteral("status"), c.status},
                                         {QStringLiteral("name"), c.name},
                                         {QStringLiteral("carMake"), c.carMake},
                                         {QStringLiteral("distance"), c.distance},
                                         {QStringLiteral("ownerList"), c.ownerList}});
            // Wrapped in a QVariant so that the column is added as one element; appending the bare
            // list would pick the overload that joins lists and flatten all cards into one.
            out.append(QVariant(cards));
        }
        return out;
    });
}

QVariantList VehicleStatusCubit::filterGroups() const
{
    QVariantList types, pools, stats;
    for (const VehicleType &t : m_vehicleTypes)
        types.append(filter(t.name(), t.id(), QStringLiteral("VehicleTypeId")));
    for (const Pool &p : m_pools)
        pools.append(filter(p.name(), p.id(), QStringLiteral("PoolId")));
    // A statistics row offers its availability text as both label and value, unlike the two groups
    // above, whose value is an id.
    for (const VehicleStat &s : m_vehicleStats)
        stats.append(filter(s.availability(), s.availability(), QStringLiteral("GeneralStatusId")));
    auto group = [](const QString &title, const QVariantList &filters) {
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("filters"), filters}};
    };
    return {group(QStringLiteral("Vehicle Type"), types), group(QStringLiteral("Pool"), pools),
            group(QStringLiteral("Vehicle Stats"), stats)};
}

void VehicleStatusCubit::mockVehicleStatus()
{
    fetchLater(true);
}

void VehicleStatusCubit::searchItems()
{
    fetchLater(false);
}

void VehicleStatusCubit::filterCards()
{
    fetchLater(false);
}

void VehicleStatusCubit::fetchLater(bool resetBoard)
{
    emitState(VehicleStatusLoading{});
    const quint64 request = ++m_request;
    // The flag is only ever added to here. After mockVehicleStatus and, within the second,
    // searchItems, request 1 is dropped, but request 2 finds the flag still set and fills the
    // board.
    m_resetPending = m_resetPending || resetBoard;
    // The holder is the timer's context: a holder gone with its screen is never called.
    QTimer::singleShot(1000, this, [this, request] {
        // A started single shot is not cancelled, so an older timer still fires and has to
        // recognise itself as outdated.
        if (request != m_request)
            return;
        // Qt does not support exceptions that leave a handler and pass through its event loop, so
        // a failure becomes an error state here.
        try {
            if (m_resetPending)
                m_lists = sampleBoard();
            // Cleared only after the board is in place: if building it throws, the next request
            // tries again.
            m_resetPending = false;
            publishFetched();
        } catch (const std::exception &e) {
            qInfo().noquote() << errorText(e);
            emitState(VehicleStatusError{errorText(e), QString()});
        }
    });
}

void VehicleStatusCubit::dropOnTarget(int from, int to, int index)
{
    // The column checks must stand before the size check, which indexes m_lists with `from`. On a
    // board not yet filled every size is 0, so any index is refused.
    if (from == to || from < 0 || from >= 5 || to < 0 || to >= 5 || index < 0
        || index >= int(m_lists[from].size()))
        return;
    // A move changes only the columns, which the comparison of fetched states ignores; without a
    // loading state between them, the old and new boards would count as equal.
    emitState(VehicleStatusLoading{});
    // A move supersedes a pending delayed publication, which would otherwise show the board again.
    ++m_request;
    // Copied out first, since the erase destroys or overwrites the original. On the fresh sample
    // board, a drop from 0 to 2 at index 0 empties column 0 and leaves Kestrin, then Perrin with
    // ownerList 2, in column 2.
    DraggableCard card = m_lists[from][index];
    card.ownerList = to;
    m_lists[from].erase(m_lists[from].begin() + index);
    m_lists[to].push_back(std::move(card));
    publishFetched();
}

void VehicleStatusCubit::publishFetched()
{
    // The state receives its own copies, so later moves in m_lists do not alter a board already
    // published.
    emitState(VehicleStatusFetched{m_lists, m_vehicleTypes, m_pools, m_vehicleStats});
}
