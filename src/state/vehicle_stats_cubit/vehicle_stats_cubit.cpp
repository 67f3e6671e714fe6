#include "state/vehicle_stats_cubit/vehicle_stats_cubit.h"

#include "repositories/tenants_repository.h"
#include "repositories/vehicle_stats_repository.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

VehicleStatsCubit::VehicleStatsCubit(VehicleStatsRepository &vehicleStatsRepository,
                                     TenantsRepository &tenantsRepository, QObject *parent)
    : Cubit(VehicleStatsInitial{}, parent), m_vehicleStatsRepository(&vehicleStatsRepository),
      m_tenantsRepository(&tenantsRepository)
{
}

QCoro::Task<> VehicleStatsCubit::getDataFromApi()
{
    QPointer<VehicleStatsCubit> self(this);
    try {
        emitState(VehicleStatsLoading{});
        VehicleStatsRepository *stats = m_vehicleStatsRepository;
        const std::vector<Tenant> tenants = co_await m_tenantsRepository->getTenants();
        if (!self)
            co_return;
        if (tenants.empty())
            throw std::runtime_error("No tenant for this user");
        m_tenant = tenants.front();
        logging::developer(QStringLiteral("Tenant: ") + tenants.front().id());
        std::vector<VehicleStat> rows = co_await stats->getVehiclesStats(tenants.front().id());
        if (self)
            emitState(VehicleStatsLoaded{std::make_shared<const std::vector<VehicleStat>>(std::move(rows))});
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        logging::console(QStringLiteral("error ") + errorText(e));
        emitState(VehicleStatsError{std::current_exception(), QString()});
    }
}

QString VehicleStatsCubit::stateName() const
{
    if (is<VehicleStatsLoading>())
        return QStringLiteral("VehicleStatsLoading");
    if (is<VehicleStatsLoaded>())
        return QStringLiteral("VehicleStatsLoaded");
    if (is<VehicleStatsError>())
        return QStringLiteral("VehicleStatsError");
    return QStringLiteral("VehicleStatsInitial");
}

QVariantList VehicleStatsCubit::vehicleStatsForQml() const
{
    QVariantList rows;
    if (const auto *loaded = as<VehicleStatsLoaded>()) {
        for (const VehicleStat &stat : *loaded->vehicleStats)
            rows.append(QVariantMap{{QStringLiteral("availability"), stat.availability()},
                                    {QStringLiteral("generalStatus"), stat.generalStatus()},
                                    {QStringLiteral("count"), stat.count()}});
    }
    return rows;
}
