/*
 * Loads a tenant's vehicle statistics together with its availabilities, and derives from the two
 * the filter choices shown to the user. componentComplete starts the load; getDataFromApi fetches
 * tenants, statistics and availabilities one after the other and publishes both lists in a single
 * VehicleStatsLoaded. The two list getters read only that state, so they give nothing before a
 * load succeeds.
 */
#include "state/vehicle_stats_cubit/vehicle_stats_cubit.h"

#include "repositories/availabilities_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "repositories/vehicle_stats_repository.h"
#include "state/qml_records.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QVariantMap>

#include <stdexcept>

VehicleStatsCubit::VehicleStatsCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(VehicleStatsInitial{}), m_repositories(repositories)
{
}

VehicleStatsCubit::VehicleStatsCubit(QObject *parent) : CubitBase(parent), Cubit(VehicleStatsInitial{}) {}

VehicleStatsCubit::Repositories VehicleStatsCubit::Repositories::from(RepositoryProvider &tree)
{
    // The struct holds plain pointers and deletes nothing, so the repositories must outlive the
    // holder that uses them.
    return {.vehicleStatsRepository = &tree.vehicleStatistics(),
            .tenantsRepository = &tree.tenants(),
            .availabilitiesRepository = &tree.availabilities()};
}

void VehicleStatsCubit::componentComplete()
{
    // The result is not checked here: getDataFromApi asks again and throws when a repository is
    // still missing, which puts the failure inside the load.
    haveRepositories(m_repositories);
    getDataFromApi();
}

QVariantList VehicleStatsCubit::availabilityChoices() const
{
    return listPerState([this]() -> QVariantList {
        QVariantList out;
        const auto *loaded = as<VehicleStatsLoaded>();
        if (!loaded)
            return out;
        // Names already handled. A name is noted before its lookup, so one that no availability
        // has is searched for once and then skipped. Rows Free, Reserved, Free with availabilities
        // Reserved (id 7) and Free (id 3) give Free/3, then Reserved/7: the order is that of the
        // rows.
        QStringList seen;
        for (const VehicleStat &stat : *loaded->vehicleStats) {
            if (seen.contains(stat.availability()))
                continue;
            seen << stat.availability();
            for (const Availability &a : *loaded->availabilities) {
                if (a.name() == stat.availability()) {
                    out.append(QVariantMap{{QStringLiteral("label"), a.name()}, {QStringLiteral("value"), a.id()}});
                    // The first availability of that name wins, so a duplicate name adds no second
                    // choice.
                    break;
                }
            }
        }
        return out;
    });
}

void VehicleStatsCubit::loadFailed(std::exception_ptr error)
{
    logging::console(QStringLiteral("error ") + errorText(error));
}

QCoro::Task<> VehicleStatsCubit::getDataFromApi()
{
    return load<VehicleStatsLoading, VehicleStatsError>("getDataFromApi", [this]() -> QCoro::Task<State> {
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The statistics have no repositories to load from");
        // Copied into the coroutine, so the steps after each wait use the same pointers the check
        // above saw.
        const Repositories r = m_repositories;
        const std::vector<Tenant> tenants = co_await alive(r.tenantsRepository->loadTenants());
        // Must come before front(), which is undefined on an empty list.
        if (tenants.empty())
            throw std::runtime_error("No tenant for this user");
        m_tenant = tenants.front();
        logging::developer(QStringLiteral("Tenant: ") + tenants.front().id());
        const QString tenantId = tenants.front().id();
        std::vector<VehicleStat> rows = co_await alive(r.vehicleStatsRepository->getVehiclesStats(tenantId));
        std::vector<Availability> names = co_await alive(r.availabilitiesRepository->getAvailabilities(tenantId));
        co_return VehicleStatsLoaded{std::make_shared<const std::vector<VehicleStat>>(std::move(rows)),
                                     std::make_shared<const std::vector<Availability>>(std::move(names))};
    });
}

QVariantList VehicleStatsCubit::vehicleStatsForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<VehicleStatsLoaded>();
        return loaded ? recordMaps(*loaded->vehicleStats) : QVariantList();
    });
}
