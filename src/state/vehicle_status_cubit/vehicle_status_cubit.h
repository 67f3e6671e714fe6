#pragma once

#include "state/cubit.h"
#include "state/vehicle_status_cubit/vehicle_status_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The status board's holder. It calls no service: the board shows built-in sample cards, one per
// column, after a delay of a second, and keeps the user's moves in its column lists.
class VehicleStatusCubit : public CubitBase,
                           public Cubit<VehicleStatusCubit, VehiclestatusInitial, VehicleStatusLoading,
                                        VehicleStatusFetched, VehicleStatusError> {
    Q_OBJECT
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    // The five columns of the fetched state, each a list of { status, name, carMake, distance,
    // ownerList }; empty in the other states.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY stateChanged)
    // The filter sheet's groups: { title, filters: [ { label, value, filterName, selected } ] }.
    Q_PROPERTY(QVariantList filterGroups READ filterGroups CONSTANT)

public:
    explicit VehicleStatusCubit(QObject *parent = nullptr);

    QVariantList columns() const;
    QVariantList filterGroups() const;

    // The sample board, one card per column, a second after the loading state.
    Q_INVOKABLE void mockVehicleStatus();
    // Sample data cannot be searched or filtered: both show the same board again after a second.
    Q_INVOKABLE void searchItems();
    Q_INVOKABLE void filterCards();
    // Moves card `index` of column `from` to the end of column `to`; a drop on its own column, or
    // of a card that is not there, changes nothing.
    Q_INVOKABLE void dropOnTarget(int from, int to, int index);

private:
    void fetchLater(bool resetBoard);
    void publishFetched();

    BoardColumns m_lists;
    const std::vector<VehicleType> m_vehicleTypes;
    const std::vector<Pool> m_pools;
    const std::vector<VehicleStat> m_vehicleStats;
    // Each delayed publication carries the number of its request; a later request supersedes it.
    quint64 m_request = 0;
    // A sample load is still to come: a search or filter that supersedes it keeps it.
    bool m_resetPending = false;
};
