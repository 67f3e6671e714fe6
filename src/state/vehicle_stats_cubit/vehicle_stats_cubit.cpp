#include "state/vehicle_stats_cubit/vehicle_stats_cubit.h"

#include "repositories/availabilities_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "repositories/vehicle_stats_repository.h"
#include "state/qml_records.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

VehicleStatsCubit::VehicleStatsCubit(VehicleStatsRepository &vehicleStatsRepository,
                                     TenantsRepository &tenantsRepository,
                                     AvailabilitiesRepository &availabilitiesRepository, QObject *parent)
    : CubitBase(parent), Cubit(VehicleStatsInitial{}), m_vehicleStatsRepository(&vehicleStatsRepository),
      m_tenantsRepository(&tenantsRepository), m_availabilitiesRepository(&availabilitiesRepository)
{
}

VehicleStatsCubit::VehicleStatsCubit(QObject *parent) : CubitBase(parent), Cubit(VehicleStatsInitial{}) {}

void VehicleStatsCubit::componentComplete()
{
    if (RepositoryProvider *tree = holders::findRepositories(this)) {
        m_vehicleStatsRepository = &tree->vehicleStatistics();
        m_tenantsRepository = &tree->tenants();
        m_availabilitiesRepository = &tree->availabilities();
    }
    getDataFromApi();
}

QVariantList VehicleStatsCubit::availabilityChoices() const
{
    return listPerState([this]() -> QVariantList {
        QVariantList out;
        const auto *loaded = as<VehicleStatsLoaded>();
        if (!loaded)
            return out;
        QStringList seen;
        for (const VehicleStat &stat : *loaded->vehicleStats) {
            if (seen.contains(stat.availability()))
                continue;
            seen << stat.availability();
            for (const Availability &a : *loaded->availabilities) {
                if (a.name() == stat.availability()) {
                    out.append(QVariantMap{{QStringLiteral("label"), a.name()}, {QStringLiteral("value"), a.id()}});
                    break;
                }
            }
        }
        return out;
    });
}

QCoro::Task<> VehicleStatsCubit::getDataFromApi()
{
    QPointer<VehicleStatsCubit> self(this);
    try {
        emitState(VehicleStatsLoading{});
        if (!m_tenantsRepository)
            throw std::logic_error("The statistics have no repositories to load from");
        VehicleStatsRepository *stats = m_vehicleStatsRepository;
        AvailabilitiesRepository *availabilities = m_availabilitiesRepository;
        const std::vector<Tenant> tenants = co_await m_tenantsRepository->loadTenants();
        if (!self)
            co_return;
        if (tenants.empty())
            throw std::runtime_error("No tenant for this user");
        m_tenant = tenants.front();
        logging::developer(QStringLiteral("Tenant: ") + tenants.front().id());
        std::vector<VehicleStat> rows = co_await stats->getVehiclesStats(tenants.front().id());
        if (!self)
            co_return;
        std::vector<Availability> names = co_await availabilities->getAvailabilities(tenants.front().id());
        if (self)
            emitState(VehicleStatsLoaded{std::make_shared<const std::vector<VehicleStat>>(std::move(rows)),
                                         std::make_shared<const std::vector<Availability>>(std::move(names))});
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        logging::console(QStringLiteral("error ") + errorText(e));
        emitState(VehicleStatsError{std::current_exception(), QString()});
    }
}

QVariantList VehicleStatsCubit::vehicleStatsForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<VehicleStatsLoaded>();
        return loaded ? recordMaps(*loaded->vehicleStats) : QVariantList();
    });
}
