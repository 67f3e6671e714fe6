#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/vehicle_stats_cubit/vehicle_stats_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class TenantsRepository;
class VehicleStatsRepository;

// The vehicle statistics behind the planning chart's "Vehicle Stats" filter group.
class VehicleStatsCubit : public Cubit<VehicleStatsInitial, VehicleStatsLoading, VehicleStatsLoaded, VehicleStatsError> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the planning screen")
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded rows as {availability, generalStatus, count}; empty in the other states.
    Q_PROPERTY(QVariantList vehicleStats READ vehicleStatsForQml NOTIFY stateChanged)

public:
    VehicleStatsCubit(VehicleStatsRepository &vehicleStatsRepository, TenantsRepository &tenantsRepository,
                      QObject *parent = nullptr);

    QCoro::Task<> getDataFromApi();

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    QString stateName() const;
    QVariantList vehicleStatsForQml() const;

private:
    VehicleStatsRepository *m_vehicleStatsRepository;
    TenantsRepository *m_tenantsRepository;
    std::optional<Tenant> m_tenant;
};
