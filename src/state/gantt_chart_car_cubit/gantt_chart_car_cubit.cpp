#include "state/gantt_chart_car_cubit/gantt_chart_car_cubit.h"

#include "net/request_config.h"
#include "repositories/cases_repository.h"
#include "repositories/mileage_reports_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicles_calendar_repository.h"
#include "repositories/vehicles_repository.h"
#include "state/gantt_chart_car_cubit/planning_merge.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"
#include "util/errors.h"
#include "util/logging.h"
#include "util/off_thread.h"

#include <QCoro/QCoroFuture>

#include <QPointer>

#include <deque>
#include <stdexcept>

namespace {

// At most this many requests at a time for what a search result lacks.
constexpr int kSearchFetchers = 4;

class NoTenantError : public std::runtime_error {
public:
    NoTenantError() : std::runtime_error("No tenant for this user") {}
};

bool isNotFound(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VantrelError &e) {
        return e.type == ErrorType::notFound;
    } catch (...) {
        return false;
    }
}

using holders::settle;

// What a search still has to ask for, shared by the fetchers that work through it.
struct SearchFetch {
    VehiclesRepository *vehicles;
    VehiclesCalendarRepository *calendar;
    QString tenant;
    planning::SearchGaps gaps;
    std::deque<std::pair<bool, size_t>> jobs; // (is a vehicle, slot)
    std::exception_ptr failure;
};

// One of the few fetchers of a search: takes jobs until none is left. A vehicle that is gone
// (404) is left out of the result.
QCoro::Task<> fetchGaps(std::shared_ptr<SearchFetch> fetch)
{
    while (!fetch->jobs.empty() && !fetch->failure) {
        const auto [isVehicle, slot] = fetch->jobs.front();
        fetch->jobs.pop_front();
        try {
            if (isVehicle) {
                Vehicle vehicle = co_await fetch->vehicles->getVehicleById(fetch->tenant, fetch->gaps.missingIds[slot]);
                fetch->gaps.missingVehicles[slot] = std::move(vehicle);
            } else {
                const FilterTerms filter{{QStringLiteral("VehicleId"), fetch->gaps.idleIds[slot]}};
                std::vector<VehicleAssignment> entries =
                    co_await fetch->calendar->getVehicleCalendarByFilter(filter, fetch->tenant);
                fetch->gaps.idleEntries[slot] = std::move(entries);
            }
        } catch (...) {
            if (!isNotFound(std::current_exception()) && !fetch->failure)
                fetch->failure = std::current_exception();
        }
    }
}

} // namespace

GanttChartCarCubit::GanttChartCarCubit(CasesRepository &casesRepository,
                                       MileageReportsRepository &mileageReportsRepository,
                                       TenantsRepository &tenantsRepository,
                                       VehiclesCalendarRepository &vehiclesCalendarRepository,
                                       VehiclesRepository &vehiclesRepository, QObject *parent)
    : CubitBase(parent), Cubit(GanttChartCarInitial{}), m_tenantsRepository(&tenantsRepository),
      m_vehiclesRepository(&vehiclesRepository), m_vehiclesCalendarRepository(&vehiclesCalendarRepository),
      m_casesRepository(&casesRepository), m_mileageReportsRepository(&mileageReportsRepository)
{
}

GanttChartCarCubit::GanttChartCarCubit(RepositoryProvider &repositories, QObject *parent)
    : CubitBase(parent), Cubit(GanttChartCarInitial{})
{
    useRepositories(repositories);
}

GanttChartCarCubit::GanttChartCarCubit(QObject *parent) : CubitBase(parent), Cubit(GanttChartCarInitial{}) {}

void GanttChartCarCubit::useRepositories(RepositoryProvider &repositories)
{
    m_tenantsRepository = &repositories.tenants();
    m_vehiclesRepository = &repositories.vehicles();
    m_vehiclesCalendarRepository = &repositories.vehicleCalendar();
    m_casesRepository = &repositories.cases();
    m_mileageReportsRepository = &repositories.mileageReports();
}

void GanttChartCarCubit::componentComplete()
{
    if (!m_tenantsRepository) {
        if (RepositoryProvider *tree = holders::findRepositories(this))
            useRepositories(*tree);
    }
}

QCoro::Task<QString> GanttChartCarCubit::tenantId(bool refresh)
{
    if (!m_tenantsRepository)
        throw std::logic_error("The planning holder has no repositories to load from");
    if (!refresh && m_tenant) {
        QString id = m_tenant->id();
        co_return id;
    }
    QPointer<GanttChartCarCubit> self(this);
    const std::vector<Tenant> tenants = co_await m_tenantsRepository->loadTenants();
    if (tenants.empty())
        throw NoTenantError();
    if (self)
        m_tenant = tenants.front();
    QString id = tenants.front().id();
    co_return id;
}

void GanttChartCarCubit::publishError(const std::exception &error, const QString &linePrefix, bool printLine)
{
    if (printLine)
        logging::console(linePrefix + errorText(error));
    emitState(GanttChartCarError{std::current_exception(), QString()});
}

void GanttChartCarCubit::publishLoaded(GanttChartCarLoaded loaded, bool again)
{
    m_sameView = again;
    emitState(std::move(loaded));
}

QCoro::Task<> GanttChartCarCubit::getDataFromApi()
{
    m_view = View{};
    co_await loadAll(false);
}

QCoro::Task<> GanttChartCarCubit::reload()
{
    co_await loadAll(true);
}

QCoro::Task<> GanttChartCarCubit::loadAll(bool again)
{
    QPointer<GanttChartCarCubit> self(this);
    try {
        emitState(GanttChartCarLoading{});
        const QString tenant = co_await tenantId(true);
        if (!self)
            co_return;
        // All four at once; the slowest decides when the chart appears.
        std::exception_ptr failure;
        auto vehiclesTask = settle(m_vehiclesRepository->getVehicles(tenant), failure);
        auto entriesTask = settle(m_vehiclesCalendarRepository->getVehiclesCalendar(tenant), failure);
        auto casesTask = settle(m_casesRepository->getCases(tenant), failure);
        auto reportsTask = settle(m_mileageReportsRepository->getMileageReports(tenant), failure);
        auto vehicles = co_await std::move(vehiclesTask);
        auto entries = co_await std::move(entriesTask);
        auto cases = co_await std::move(casesTask);
        auto reports = co_await std::move(reportsTask);
        if (!self)
            co_return;
        if (failure)
            std::rethrow_exception(failure);
        GanttChartCarLoaded loaded{shareList(std::move(*vehicles)), shareList(std::move(*entries)),
                                   shareList(std::move(*cases)), shareList(std::move(*reports))};
        m_lastFull = loaded;
        // A search or filter in force is answered again from the new load.
        const View view = m_view;
        if (view.kind == View::search) {
            co_await runSearch(view.text, again);
            co_return;
        }
        if (view.kind == View::filter) {
            co_await runFilter(view.text, again);
            co_return;
        }
        publishLoaded(std::move(loaded), again);
    } catch (const std::exception &e) {
        if (self)
            publishError(e, QString(), false);
    }
}

QCoro::Task<> GanttChartCarCubit::searchItems(QString text)
{
    m_view = View{View::search, text};
    co_await runSearch(std::move(text), false);
}

QCoro::Task<> GanttChartCarCubit::runSearch(QString text, bool again)
{
    QPointer<GanttChartCarCubit> self(this);
    try {
        emitState(GanttChartCarLoading{});
        const QString tenant = co_await tenantId(false);
        if (!self)
            co_return;
        std::exception_ptr failure;
        auto vehiclesTask = settle(m_vehiclesRepository->getVehiclesByGeneralSearch(text, tenant), failure);
        auto entriesTask = settle(m_vehiclesCalendarRepository->getVehiclesCalendarByGeneralSearch(text, tenant), failure);
        auto foundVehicles = co_await std::move(vehiclesTask);
        auto foundEntries = co_await std::move(entriesTask);
        if (!self)
            co_return;
        if (failure)
            std::rethrow_exception(failure);

        const std::optional<GanttChartCarLoaded> base = m_lastFull;
        auto found = std::make_shared<std::pair<std::vector<Vehicle>, std::vector<VehicleAssignment>>>(
            std::move(*foundVehicles), std::move(*foundEntries));
        // Futures are made apart from the co_await: GCC 12 mishandles temporaries across it.
        QCoro::Task<planning::SearchGaps> gapsTask = takeOffThread([found, base] {
            return planning::findGaps(found->first, found->second, base ? &*base : nullptr);
        });
        planning::SearchGaps gaps = co_await std::move(gapsTask);
        if (!self)
            co_return;

        // Only what the last full load cannot answer goes to the service, a few requests at a time.
        auto fetch = std::make_shared<SearchFetch>();
        fetch->vehicles = m_vehiclesRepository;
        fetch->calendar = m_vehiclesCalendarRepository;
        fetch->tenant = tenant;
        for (size_t i = 0; i < gaps.missingIds.size(); ++i) {
            if (!gaps.missingVehicles[i])
                fetch->jobs.emplace_back(true, i);
        }
        for (size_t i = 0; i < gaps.idleIds.size(); ++i) {
            if (!gaps.idleEntries[i])
                fetch->jobs.emplace_back(false, i);
        }
        fetch->gaps = std::move(gaps);
        if (!fetch->jobs.empty()) {
            std::vector<QCoro::Task<>> fetchers;
            for (int i = 0; i < kSearchFetchers && size_t(i) < fetch->jobs.size(); ++i)
                fetchers.push_back(fetchGaps(fetch));
            for (auto &fetcher : fetchers)
                co_await std::move(fetcher);
            if (!self)
                co_return;
            if (fetch->failure)
                std::rethrow_exception(fetch->failure);
        }

        QFuture<GanttChartCarLoaded> result = runOffThread([found, fetch, base] {
            return planning::assembleSearch(std::move(found->first), std::move(found->second), fetch->gaps,
                                            base ? &*base : nullptr);
        });
        GanttChartCarLoaded loaded = co_await result;
        if (self)
            publishLoaded(std::move(loaded), again);
    } catch (const std::exception &e) {
        if (self)
            publishError(e, QStringLiteral("err "), true);
    }
}

QCoro::Task<> GanttChartCarCubit::filterVehicles(QString filterQuery)
{
    if (!is<GanttChartCarLoaded>())
        co_return;
    m_view = View{View::filter, filterQuery};
    co_await runFilter(std::move(filterQuery), false);
}

QCoro::Task<> GanttChartCarCubit::runFilter(QString filterQuery, bool again)
{
    QPointer<GanttChartCarCubit> self(this);
    try {
        emitState(GanttChartCarLoading{});
        const QString tenant = co_await tenantId(false);
        if (!self)
            co_return;
        // Awaited apart from the call that takes its result: GCC 12 mishandles co_await in arguments.
        std::vector<Vehicle> found = co_await m_vehiclesRepository->getVehiclesByFilter(filterQuery, tenant);
        VehicleList vehicles = shareList(std::move(found));
        if (!self)
            co_return;
        const std::optional<GanttChartCarLoaded> base = m_lastFull;
        QFuture<GanttChartCarLoaded> result =
            runOffThread([vehicles, base] { return planning::restrictTo(vehicles, base ? &*base : nullptr); });
        GanttChartCarLoaded loaded = co_await result;
        if (self)
            publishLoaded(std::move(loaded), again);
    } catch (const std::exception &e) {
        if (self)
            publishError(e, QString(), true);
    }
}

GanttChartCarCubit::ChangeOutcome GanttChartCarCubit::keepAfterFailure(const std::exception &error,
                                                                   const QString &linePrefix, State before)
{
    const std::exception_ptr failure = std::current_exception();
    logging::console(linePrefix + errorText(error));
    // The chart keeps what it showed before the change (the last load when the change started in
    // the middle of one), unless another operation has published since.
    if (is<GanttChartCarLoading>()) {
        m_sameView = true;
        const bool shown = std::holds_alternative<GanttChartCarLoaded>(before)
                           || std::holds_alternative<GanttChartCarError>(before);
        if (shown)
            emitState(std::move(before));
        else if (m_lastFull)
            emitState(*m_lastFull);
        else
            emitState(std::move(before));
    }
    return ChangeOutcome{false, userErrorText(failure)};
}

// After a change the service accepted, or one whose connection was lost (it may have been
// carried out), the chart shows what the service holds.
QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::reloadAfterChange(std::exception_ptr lost)
{
    if (lost) {
        const ChangeOutcome failed = co_await holders::changeFailed(
            QPointer<GanttChartCarCubit>(this), lost, [](GanttChartCarCubit &holder) { return holder.reload(); });
        co_return failed;
    }
    co_await reload();
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::changeEntry(Request request)
{
    QPointer<GanttChartCarCubit> self(this);
    State before = state();
    std::exception_ptr lost;
    try {
        emitState(GanttChartCarLoading{});
        const QString tenant = co_await tenantId(false);
        if (!self)
            co_return ChangeOutcome{false, QString()};
        QCoro::Task<> sent = request(tenant);
        co_await std::move(sent);
        if (!self)
            co_return ChangeOutcome{true, QString()};
    } catch (const std::exception &e) {
        if (!self)
            co_return ChangeOutcome{false, userErrorText(std::current_exception())};
        ChangeOutcome outcome = keepAfterFailure(e, QString(), std::move(before));
        if (!changeMayHaveBeenApplied(std::current_exception()))
            co_return outcome;
        lost = std::current_exception();
    }
    ChangeOutcome outcome = co_await reloadAfterChange(lost);
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::changeLoaded(Request request)
{
    if (!is<GanttChartCarLoaded>())
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<GanttChartCarCubit> self(this);
    State before = state();
    std::exception_ptr lost;
    try {
        const QString tenant = co_await tenantId(false);
        if (!self)
            co_return ChangeOutcome{false, QString()};
        emitState(GanttChartCarLoading{});
        QCoro::Task<> sent = request(tenant);
        co_await std::move(sent);
        if (!self)
            co_return ChangeOutcome{true, QString()};
    } catch (const std::exception &e) {
        if (!self)
            co_return ChangeOutcome{false, userErrorText(std::current_exception())};
        ChangeOutcome outcome = keepAfterFailure(e, QStringLiteral("Error "), std::move(before));
        if (!changeMayHaveBeenApplied(std::current_exception()))
            co_return outcome;
        lost = std::current_exception();
    }
    ChangeOutcome outcome = co_await reloadAfterChange(lost);
    co_return outcome;
}

// The requests below are plain functions that return the repository's task (no coroutine
// lambdas), kept in a local before the co_await: GCC 12 mishandles temporaries across it.

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::createVehicleCalendarEntry(VehicleAssignment entry)
{
    Request request = [repository = m_vehiclesCalendarRepository, entry](QString tenant) {
        VehicleAssignment::Changes withTenant;
        withTenant.tenantId = tenant;
        return repository->postVehicleCalendar(entry.copyWith(withTenant).toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeEntry(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::updateVehicleCalendarEntry(VehicleAssignment entry)
{
    Request request = [repository = m_vehiclesCalendarRepository, entry](QString tenant) {
        return repository->putVehicleCalendar(entry.toJson(), tenant, entry.id());
    };
    ChangeOutcome outcome = co_await changeEntry(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::deleteVehicleCalendarEntry(qint64 id)
{
    Request request = [repository = m_vehiclesCalendarRepository, id](QString tenant) {
        return repository->deleteVehicleCalendar(tenant, id);
    };
    ChangeOutcome outcome = co_await changeEntry(std::move(request));
    co_return outcome;
}

QCoro::Task<std::optional<VehicleAssignment>> GanttChartCarCubit::loadVehicleCalendarItem(qint64 id)
{
    QPointer<GanttChartCarCubit> self(this);
    try {
        const QString tenant = co_await tenantId(false);
        if (!self)
            co_return std::nullopt;
        VehicleAssignment entry = co_await m_vehiclesCalendarRepository->getVehicleCalendarById(tenant, id);
        std::optional<VehicleAssignment> found = std::move(entry);
        co_return found;
    } catch (const std::exception &e) {
        if (!self)
            co_return std::nullopt;
        if (isNotFound(std::current_exception())) {
            // Deleted elsewhere: the chart stays, says so, and shows the service's data again.
            logging::console(errorText(e));
            emit recordGone();
            reload();
        } else {
            publishError(e, QString(), true);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::createCase(NewCase values)
{
    Request request = [repository = m_casesRepository, values](QString tenant) {
        Case::Fields fields;
        fields.id = 0;
        fields.tenantId = tenant;
        fields.name = values.name;
        fields.vehicleId = values.vehicleId;
        fields.caseTypeId = values.caseTypeId;
        fields.startTime = values.startDate;
        fields.expectedEndTime = values.expectedEndDate;
        fields.endTime = values.endDate;
        fields.comment = values.comment;
        fields.detailedDescription = values.description;
        fields.assigneeId = values.assigneeId;
        fields.assigneeType = 1; // a person
        fields.mileage = values.mileage;
        fields.mileageUnit = values.mileageUnit;
        return repository->postCase(Case(std::move(fields)).toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::updateCase(Case changed)
{
    // The service has no update request for cases: a POST whose "Id" names the case stores it.
    Request request = [repository = m_casesRepository, changed](QString tenant) {
        return repository->postCase(changed.toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::deleteCase(qint64 id)
{
    Request request = [repository = m_casesRepository, id](QString tenant) { return repository->deleteCase(id, tenant); };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::createMileageReport(NewMileageReport values)
{
    Request request = [repository = m_mileageReportsRepository, values](QString tenant) {
        MileageReport::Fields fields;
        fields.id = 0;
        fields.tenantId = tenant;
        fields.vehicleId = values.vehicleId;
        fields.time = values.date;
        fields.measuringUnit = values.measuringUnit;
        fields.value = values.mileage;
        fields.comment = values.comment;
        return repository->postMileageReport(MileageReport(std::move(fields)).toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::updateMileageReport(MileageReport report)
{
    Request request = [repository = m_mileageReportsRepository, report](QString tenant) {
        return repository->putMileageReport(report.id(), report.toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::deleteMileageReport(qint64 id)
{
    Request request = [repository = m_mileageReportsRepository, id](QString tenant) {
        return repository->deleteMileageReport(id, tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::QmlTask GanttChartCarCubit::startGetDataFromApi() { return getDataFromApi(); }
QCoro::QmlTask GanttChartCarCubit::startReload() { return reload(); }
QCoro::QmlTask GanttChartCarCubit::startSearchItems(const QString &text) { return searchItems(text); }
QCoro::QmlTask GanttChartCarCubit::startFilterVehicles(const QString &filterQuery) { return filterVehicles(filterQuery); }

QVariant GanttChartCarCubit::vehiclesValue() const
{
    const auto *loaded = as<GanttChartCarLoaded>();
    return QVariant::fromValue(loaded ? loaded->vehicles : shareList(std::vector<Vehicle>{}));
}

QVariant GanttChartCarCubit::assignmentsValue() const
{
    const auto *loaded = as<GanttChartCarLoaded>();
    return QVariant::fromValue(loaded ? loaded->assignments : shareList(std::vector<VehicleAssignment>{}));
}

QVariant GanttChartCarCubit::casesValue() const
{
    const auto *loaded = as<GanttChartCarLoaded>();
    return QVariant::fromValue(loaded ? loaded->cases : shareList(std::vector<Case>{}));
}

QVariant GanttChartCarCubit::mileageReportsValue() const
{
    const auto *loaded = as<GanttChartCarLoaded>();
    return QVariant::fromValue(loaded ? loaded->mileageReports : shareList(std::vector<MileageReport>{}));
}

int GanttChartCarCubit::vehicleCount() const
{
    const auto *loaded = as<GanttChartCarLoaded>();
    return loaded ? int(loaded->vehicles->size()) : 0;
}
