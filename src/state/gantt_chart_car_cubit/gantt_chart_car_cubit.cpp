/*
 * Supplies the planning chart with vehicles, calendar entries, cases and mileage reports, and
 * sends the changes made to them. A full load fetches all four lists and keeps them in m_lastFull,
 * from which searches and filters take what they can before asking the service. m_view remembers
 * the search or filter in force, so reload() answers it again, while getDataFromApi() drops it.
 * Changes pass through changeEntry() or changeLoaded() to send() and end in a reload. Each of
 * these paths gets its tenant from tenantId(), which also checks the repositories. Merging lists
 * runs off the calling thread.
 */
#include "state/gantt_chart_car_cubit/gantt_chart_car_cubit.h"

#include "net/request_config.h"
#include "repositories/cases_repository.h"
#include "repositories/mileage_reports_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicles_calendar_repository.h"
#include "repositories/vehicles_repository.h"
#include "state/gantt_chart_car_cubit/planning_merge.h"
#include "state/holder_support/working_tenant.h"
#include "util/errors.h"
#include "util/logging.h"
#include "util/off_thread.h"

#include <QCoro/QCoroFuture>

#include <deque>
#include <stdexcept>

namespace {

// At most this many requests at a time for what a search result lacks.
constexpr int kSearchFetchers = 4;

// Thrown by tenantId() when the service answers with an empty tenant list.
class NoTenantError : public std::runtime_error {
public:
    NoTenantError() : std::runtime_error("No tenant for this user") {}
};

// Rethrows to learn the type, so `error` must not be null. Failures other than a VantrelError,
// such as a std::logic_error, count as not "not found".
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
    // Its lists go in pairs by slot: missingVehicles[i] answers missingIds[i], and idleEntries[i]
    // answers idleIds[i]. Writing by slot keeps the order whichever fetcher finishes first.
    planning::SearchGaps gaps;
    std::deque<std::pair<bool, size_t>> jobs; // (is a vehicle, slot)
    // The first failure other than "not found". Once it is set, no fetcher takes another job, but
    // requests already sent are still waited for.
    std::exception_ptr failure;
};

// One of the few fetchers of a search: takes jobs until none is left. A vehicle that is gone
// (404) is left out of the result.
QCoro::Task<> fetchGaps(std::shared_ptr<SearchFetch> fetch)
{
    while (!fetch->jobs.empty() && !fetch->failure) {
        // The pair is copied, since pop_front() destroys the element. No co_await stands between
        // the test for an empty queue and the removal, so fetchers sharing a thread cannot take
        // the same job.
        const auto [isVehicle, slot] = fetch->jobs.front();
        fetch->jobs.pop_front();
        try {
            if (isVehicle) {
                Vehicle vehicle = co_await fetch->vehicles->getVehicleById(fetch->tenant, fetch->gaps.missingIds[slot]);
                // The job (true, 2), for example, asks for missingIds[2] and fills
                // missingVehicles[2].
                fetch->gaps.missingVehicles[slot] = std::move(vehicle);
            } else {
                const FilterTerms filter{{QStringLiteral("VehicleId"), fetch->gaps.idleIds[slot]}};
                std::vector<VehicleAssignment> entries =
                    co_await fetch->calendar->getVehicleCalendarByFilter(filter, fetch->tenant);
                fetch->gaps.idleEntries[slot] = std::move(entries);
            }
        } catch (...) {
            // A "not found" leaves the slot empty and the loop goes on; this holds for calendar
            // requests as well as for vehicles. Nothing is thrown out of the fetcher, so
            // fetchAll() can await them all.
            if (!isNotFound(std::current_exception()) && !fetch->failure)
                fetch->failure = std::current_exception();
        }
    }
}

// The four lists of a full load, asked for at once and each waited for; the first failure kept.
struct FullLists {
    // The lists may be read only once `failure` is known to be null; loadAll() dereferences them
    // without a further test.
    std::optional<std::vector<Vehicle>> vehicles;
    std::optional<std::vector<VehicleAssignment>> entries;
    std::optional<std::vector<Case>> cases;
    std::optional<std::vector<MileageReport>> reports;
    std::exception_ptr failure;
};

// The repositories and the tenant are taken by value, so they live in the coroutine's frame while
// it waits.
QCoro::Task<FullLists> fetchFullLists(GanttChartCarCubit::Repositories r, QString tenant)
{
    FullLists lists;
    // A QCoro task starts when it is called, so all four requests are under way before the first
    // co_await. Awaiting each call directly would send them one after the other.
    auto vehiclesTask = settle(r.vehiclesRepository->getVehicles(tenant), lists.failure);
    auto entriesTask = settle(r.vehiclesCalendarRepository->getVehiclesCalendar(tenant), lists.failure);
    auto casesTask = settle(r.casesRepository->getCases(tenant), lists.failure);
    auto reportsTask = settle(r.mileageReportsRepository->getMileageReports(tenant), lists.failure);
    // With answers after 200, 500, 100 and 300 ms the lists are complete after about 500 ms, not
    // 1100. All four are awaited even after a failure, because each task refers to `lists.failure`
    // in this frame.
    lists.vehicles = co_await std::move(vehiclesTask);
    lists.entries = co_await std::move(entriesTask);
    lists.cases = co_await std::move(casesTask);
    lists.reports = co_await std::move(reportsTask);
    co_return lists;
}

// What a general search finds, both asked for at once and each waited for.
struct FoundLists {
    std::optional<std::vector<Vehicle>> vehicles;
    std::optional<std::vector<VehicleAssignment>> entries;
    std::exception_ptr failure;
};

QCoro::Task<FoundLists> fetchFound(GanttChartCarCubit::Repositories r, QString text, QString tenant)
{
    FoundLists found;
    // Both tasks are made before either is awaited, as in fetchFullLists(), and both write to the
    // same `failure`.
    auto vehiclesTask = settle(r.vehiclesRepository->getVehiclesByGeneralSearch(text, tenant), found.failure);
    auto entriesTask =
        settle(r.vehiclesCalendarRepository->getVehiclesCalendarByGeneralSearch(text, tenant), found.failure);
    found.vehicles = co_await std::move(vehiclesTask);
    found.entries = co_await std::move(entriesTask);
    co_return found;
}

// Works through a search's jobs with a few fetchers side by side.
QCoro::Task<> fetchAll(std::shared_ptr<SearchFetch> fetch)
{
    // Each fetcher holds its own share of `fetch`, so the jobs and results stay alive even when
    // the search that asked for them ends early.
    std::vector<QCoro::Task<>> fetchers;
    for (int i = 0; i < kSearchFetchers && size_t(i) < fetch->jobs.size(); ++i)
        fetchers.push_back(fetchGaps(fetch));
    for (auto &fetcher : fetchers)
        co_await std::move(fetcher);
}

} // namespace

GanttChartCarCubit::GanttChartCarCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(GanttChartCarInitial{}), m_repositories(repositories)
{
}

// Made without repositories: until componentComplete() finds them, tenantId() throws and no
// request is sent.
GanttChartCarCubit::GanttChartCarCubit(QObject *parent) : CubitBase(parent), Cubit(GanttChartCarInitial{}) {}

GanttChartCarCubit::Repositories GanttChartCarCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.casesRepository = &tree.cases(),
            .mileageReportsRepository = &tree.mileageReports(),
            .tenantsRepository = &tree.tenants(),
            .vehiclesCalendarRepository = &tree.vehicleCalendar(),
            .vehiclesRepository = &tree.vehicles()};
}

void GanttChartCarCubit::componentComplete()
{
    // The result is not used here: repositories still missing show up at the first operation, when
    // tenantId() throws.
    haveRepositories(m_repositories);
}

QCoro::Task<QString> GanttChartCarCubit::tenantId(bool refresh)
{
    // Operations call tenantId() before they use a repository, so this one test guards the
    // pointers for them all.
    if (!m_repositories.complete())
        throw std::logic_error("The planning holder has no repositories to load from");
    if (!refresh && m_tenant) {
        QString id = m_tenant->id();
        co_return id;
    }
    // The first tenant in the answer is the one worked with. m_tenant changes only after a
    // non-empty answer, so a failed refresh keeps the tenant known before.
    const std::vector<Tenant> tenants = co_await alive(m_repositories.tenantsRepository->loadTenants());
    if (tenants.empty())
        throw NoTenantError();
    m_tenant = tenants.front();
    QString id = tenants.front().id();
    co_return id;
}

GanttChartCarCubit::State GanttChartCarCubit::shown(GanttChartCarLoaded loaded, bool again)
{
    // Set just before load() publishes the lists, so that a view handling stateChanged can tell a
    // repeat of the same view (true, from a reload) from a new one (false).
    m_sameView = again;
    return loaded;
}

QCoro::Task<> GanttChartCarCubit::getDataFromApi()
{
    // This is no coroutine: the search or filter is dropped as soon as it is called, and stays
    // dropped even if the load fails.
    m_view = View{};
    return loadAll("getDataFromApi", false);
}

QCoro::Task<> GanttChartCarCubit::reload()
{
    // Leaves m_view alone, so the chart keeps its search or filter after a change.
    return loadAll("reload", true);
}

QCoro::Task<> GanttChartCarCubit::loadAll(const char *operation, bool again)
{
    // `operation` is kept as a bare pointer and read again if the load fails, so callers pass
    // string literals. load() holds the lambda in its own frame, which keeps the captures alive
    // across the waits.
    return load<GanttChartCarLoading, GanttChartCarError>(operation, [this, again]() -> QCoro::Task<State> {
        // A full load asks for the tenant afresh; searches, filters and changes use the one kept
        // from it.
        const QString tenant = co_await tenantId(true);
        // All four at once; the slowest decides when the chart appears.
        FullLists lists = co_await alive(fetchFullLists(m_repositories, tenant));
        // Must come before the lists are dereferenced, since a failed request leaves nothing to
        // read.
        if (lists.failure)
            std::rethrow_exception(lists.failure);
        GanttChartCarLoaded loaded{shareList(std::move(*lists.vehicles)), shareList(std::move(*lists.entries)),
                                   shareList(std::move(*lists.cases)), shareList(std::move(*lists.reports))};
        // Has to be stored before a search or filter is answered, because searchLists() and
        // filterLists() read m_lastFull as their base and would otherwise merge with the previous
        // load.
        m_lastFull = loaded;
        // A search or filter in force is answered again from the new load.
        const View view = m_view;
        // m_view is read after the lists have arrived, so a search begun while they were loading
        // is the one answered. If it fails, the whole load ends in the error state, though
        // m_lastFull already holds the new lists.
        if (view.kind == View::search) {
            State next = co_await alive(searched(view.text, again));
            co_return next;
        }
        if (view.kind == View::filter) {
            State next = co_await alive(filtered(view.text, again));
            co_return next;
        }
        co_return shown(std::move(loaded), again);
    });
}

// A search or a filter: its failure prints its line (while the chart is there) and goes on to the
// error state; else the lists it gives are shown.
QCoro::Task<GanttChartCarCubit::State> GanttChartCarCubit::viewed(QCoro::Task<GanttChartCarLoaded> part,
                                                                  QString linePrefix, bool again)
{
    std::exception_ptr failure;
    // settle() puts the failure aside so that alive() can check the holder first; a holder that is
    // gone prints nothing.
    std::optional<GanttChartCarLoaded> loaded = co_await alive(settle(std::move(part), failure));
    if (failure) {
        logging::console(linePrefix + errorText(failure));
        // Thrown on to load(), which publishes the error state.
        std::rethrow_exception(failure);
    }
    co_return shown(std::move(*loaded), again);
}

QCoro::Task<GanttChartCarCubit::State> GanttChartCarCubit::searched(QString text, bool again)
{
    // The prefix goes before the error text on the console; a filter prints its error without one.
    return viewed(searchLists(std::move(text)), QStringLiteral("err "), again);
}

QCoro::Task<GanttChartCarCubit::State> GanttChartCarCubit::filtered(QString filterQuery, bool again)
{
    return viewed(filterLists(std::move(filterQuery)), QString(), again);
}

QCoro::Task<> GanttChartCarCubit::searchItems(QString text)
{
    // Remembered before the load, so a later reload() repeats this search even if it fails now.
    // Unlike a filter, a search is accepted in any state, also before a full load.
    m_view = View{View::search, text};
    return load<GanttChartCarLoading, GanttChartCarError>("searchItems",
                                                          [this, text] { return searched(text, false); });
}

// Works in four steps: asks the service for vehicles and entries matching the text, finds out what
// they lack, fetches that, and assembles the lists.
QCoro::Task<GanttChartCarLoaded> GanttChartCarCubit::searchLists(QString text)
{
    const QString tenant = co_await tenantId(false);
    const Repositories r = m_repositories;
    FoundLists lists = co_await alive(fetchFound(r, text, tenant));
    if (lists.failure)
        std::rethrow_exception(lists.failure);

    // A copy, so a full load that replaces m_lastFull during the waits does not change the base
    // between finding the gaps and assembling. Without a full load the planning functions get a
    // null base.
    const std::optional<GanttChartCarLoaded> base = m_lastFull;
    // Shared by two jobs off the thread: the first reads the lists, the second moves them out. The
    // first is awaited before the second starts, so they never touch the lists at the same time.
    auto found = std::make_shared<std::pair<std::vector<Vehicle>, std::vector<VehicleAssignment>>>(
        std::move(*lists.vehicles), std::move(*lists.entries));
    // Futures are made apart from the co_await: GCC 12 mishandles temporaries across it.
    QCoro::Task<planning::SearchGaps> gapsTask = takeOffThread([found, base] {
        return planning::findGaps(found->first, found->second, base ? &*base : nullptr);
    });
    planning::SearchGaps gaps = co_await alive(std::move(gapsTask));

    // Only what the last full load cannot answer goes to the service, a few requests at a time.
    auto fetch = std::make_shared<SearchFetch>();
    fetch->vehicles = r.vehiclesRepository;
    fetch->calendar = r.vehiclesCalendarRepository;
    fetch->tenant = tenant;
    // Slots already filled need no request. With missingIds {7, 9} and only the first vehicle
    // filled, the one job is (true, 1), which asks for vehicle 9.
    for (size_t i = 0; i < gaps.missingIds.size(); ++i) {
        if (!gaps.missingVehicles[i])
            fetch->jobs.emplace_back(true, i);
    }
    for (size_t i = 0; i < gaps.idleIds.size(); ++i) {
        if (!gaps.idleEntries[i])
            fetch->jobs.emplace_back(false, i);
    }
    // Moved only now because the loops above read `gaps`, and before fetchAll() because the
    // fetchers read ids from it and write their answers into it.
    fetch->gaps = std::move(gaps);
    if (!fetch->jobs.empty()) {
        // One failure other than "not found" fails the whole search, even when the other gaps were
        // filled.
        co_await alive(fetchAll(fetch));
        if (fetch->failure)
            std::rethrow_exception(fetch->failure);
    }

    QFuture<GanttChartCarLoaded> result = runOffThread([found, fetch, base] {
        return planning::assembleSearch(std::move(found->first), std::move(found->second), fetch->gaps,
                                        base ? &*base : nullptr);
    });
    // Needs no alive(): nothing of the holder is used afterwards, and viewed() checks it when this
    // task ends.
    GanttChartCarLoaded loaded = co_await result;
    co_return loaded;
}

QCoro::Task<> GanttChartCarCubit::filterVehicles(QString filterQuery)
{
    // In any other state, a running load included, the filter is ignored and m_view keeps its
    // value.
    if (!is<GanttChartCarLoaded>())
        co_return;
    m_view = View{View::filter, filterQuery};
    QCoro::Task<> loading = load<GanttChartCarLoading, GanttChartCarError>(
        "filterVehicles", [this, filterQuery] { return filtered(filterQuery, false); });
    co_await std::move(loading);
}

QCoro::Task<GanttChartCarLoaded> GanttChartCarCubit::filterLists(QString filterQuery)
{
    const QString tenant = co_await tenantId(false);
    // Awaited apart from the call that takes its result: GCC 12 mishandles co_await in arguments.
    std::vector<Vehicle> found =
        co_await alive(m_repositories.vehiclesRepository->getVehiclesByFilter(filterQuery, tenant));
    VehicleList vehicles = shareList(std::move(found));
    const std::optional<GanttChartCarLoaded> base = m_lastFull;
    QFuture<GanttChartCarLoaded> result =
        runOffThread([vehicles, base] { return planning::restrictTo(vehicles, base ? &*base : nullptr); });
    GanttChartCarLoaded loaded = co_await result;
    co_return loaded;
}

// Prints the failure and ends the loading state the change had published. When the change failed
// before publishing it, the chart still stands and only the line is printed.
void GanttChartCarCubit::keepAfterFailure(std::exception_ptr error, const QString &linePrefix, State before)
{
    logging::console(linePrefix + errorText(error));
    // The chart keeps what it showed before the change (the last load when the change started in
    // the middle of one), unless another operation has published since.
    if (is<GanttChartCarLoading>()) {
        // Set before publishing, as the views may read it from inside the signal.
        m_sameView = true;
        // A change begun during a reload has Loading in `before`; putting that back would leave
        // the chart loading, so m_lastFull is shown instead. If there is none, `before` is used
        // after all: Initial is published again, while Loading equals the current state and is
        // dropped.
        const bool showing = std::holds_alternative<GanttChartCarLoaded>(before)
                           || std::holds_alternative<GanttChartCarError>(before);
        if (showing)
            emitState(std::move(before));
        else if (m_lastFull)
            emitState(*m_lastFull);
        else
            emitState(std::move(before));
    }
}

// Order decides what a failed tenant lookup does to the chart: with loadingFirst it has already
// given way to the loading state, with tenantFirst it has not been touched.
QCoro::Task<bool> GanttChartCarCubit::sendSteps(Request request, Order order)
{
    if (order == Order::loadingFirst)
        emitState(GanttChartCarLoading{});
    const QString tenant = co_await tenantId(false);
    if (order == Order::tenantFirst)
        emitState(GanttChartCarLoading{});
    // The request is built and sent only here, once the tenant is known.
    QCoro::Task<> sent = request(tenant);
    co_await std::move(sent);
    // The value says nothing more than that the end was reached; send() goes by `failure` alone.
    co_return true;
}

QCoro::Task<> GanttChartCarCubit::send(Request request, Order order, QString linePrefix)
{
    // Copied before sendSteps() can publish the loading state, to be put back by
    // keepAfterFailure().
    State before = state();
    std::exception_ptr failure;
    bool gone = false;
    try {
        co_await alive(settle(sendSteps(std::move(request), order), failure));
    } catch (const holders::HolderGone &) {
        // Nothing to show; a failure still goes to the caller.
        gone = true;
    }
    if (failure) {
        if (!gone)
            keepAfterFailure(failure, linePrefix, std::move(before));
        // Thrown on so that change() makes the failed outcome from it and decides whether to
        // reload. No restore state is given to change(), as the chart has been put back here
        // already.
        std::rethrow_exception(failure);
    }
}

// After a change the service accepted, or one whose connection was lost (it may have been
// carried out), the chart shows what the service holds.
QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::changeEntry(Request request)
{
    // Accepted in any state, unlike changeLoaded(), and shows the loading state at once.
    return changeThenReload(send(std::move(request), Order::loadingFirst, QString()),
                            [](GanttChartCarCubit &holder) { return holder.reload(); });
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::changeLoaded(Request request)
{
    // Refused without sending anything when no chart is loaded, for instance while a load is
    // running.
    if (!is<GanttChartCarLoaded>())
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QCoro::Task<ChangeOutcome> changing =
        changeThenReload(send(std::move(request), Order::tenantFirst, QStringLiteral("Error ")),
                         [](GanttChartCarCubit &holder) { return holder.reload(); });
    ChangeOutcome outcome = co_await std::move(changing);
    co_return outcome;
}

// The requests below are plain functions that return the repository's task (no coroutine
// lambdas), kept in a local before the co_await: GCC 12 mishandles temporaries across it.

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::createVehicleCalendarEntry(VehicleAssignment entry)
{
    // The lambda captures the repository and the entry but not the holder, so it depends on no
    // member when it runs after the tenant lookup.
    Request request = [repository = m_repositories.vehiclesCalendarRepository, entry](QString tenant) {
        VehicleAssignment::Changes withTenant;
        // The tenant looked up replaces whatever tenant the entry carried.
        withTenant.tenantId = tenant;
        return repository->postVehicleCalendar(entry.copyWith(withTenant).toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeEntry(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::updateVehicleCalendarEntry(VehicleAssignment entry)
{
    Request request = [repository = m_repositories.vehiclesCalendarRepository, entry](QString tenant) {
        // The entry goes out whole and with its own tenant id, so the caller has to pass every
        // field, not only the changed ones.
        return repository->putVehicleCalendar(entry.toJson(), tenant, entry.id());
    };
    ChangeOutcome outcome = co_await changeEntry(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::deleteVehicleCalendarEntry(qint64 id)
{
    Request request = [repository = m_repositories.vehiclesCalendarRepository, id](QString tenant) {
        // The repositories differ in argument order: here the tenant comes first, while
        // deleteCase() and deleteMileageReport() take the id first.
        return repository->deleteVehicleCalendar(tenant, id);
    };
    ChangeOutcome outcome = co_await changeEntry(std::move(request));
    co_return outcome;
}

QCoro::Task<VehicleAssignment> GanttChartCarCubit::entryById(qint64 id)
{
    const QString tenant = co_await tenantId(false);
    // Awaited without alive() because no member is used afterwards; loadVehicleCalendarItem()
    // makes that check.
    VehicleAssignment entry = co_await m_repositories.vehiclesCalendarRepository->getVehicleCalendarById(tenant, id);
    co_return entry;
}

// Gives no value when the entry could not be read or the holder is gone; in the first case the
// holder has also signalled or published why.
QCoro::Task<std::optional<VehicleAssignment>> GanttChartCarCubit::loadVehicleCalendarItem(qint64 id)
{
    std::exception_ptr failure;
    std::optional<VehicleAssignment> entry;
    bool gone = false;
    try {
        entry = co_await alive(settle(entryById(id), failure));
    } catch (const holders::HolderGone &) {
        gone = true;
    }
    // Has to come before everything below, since signals and states belong to a holder that no
    // longer exists.
    if (gone)
        co_return std::nullopt;
    if (failure) {
        logging::console(errorText(failure));
        // The reload is started but not awaited, so the caller gets its empty answer while the
        // lists are still loading. Failures other than "not found" replace the chart with the
        // error state.
        if (isNotFound(failure)) {
            // Deleted elsewhere: the chart stays, says so, and shows the service's data again.
            emit recordGone();
            reload();
        } else {
            emitState(GanttChartCarError{failure, source("loadVehicleCalendarItem")});
        }
    }
    co_return entry;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::createCase(NewCase values)
{
    // The fields are filled inside the lambda because the tenant is known only when it runs.
    Request request = [repository = m_repositories.casesRepository, values](QString tenant) {
        Case::Fields fields;
        // Cases are created and updated through the same postCase(), so the id tells the two
        // apart: 0 here, the existing id in updateCase().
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
    Request request = [repository = m_repositories.casesRepository, changed](QString tenant) {
        return repository->postCase(changed.toJson(), tenant);
    };
    // Like the other changes to cases and reports, this needs a loaded chart and ends in a reload
    // when accepted.
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::deleteCase(qint64 id)
{
    Request request = [repository = m_repositories.casesRepository, id](QString tenant) {
        return repository->deleteCase(id, tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::createMileageReport(NewMileageReport values)
{
    Request request = [repository = m_repositories.mileageReportsRepository, values](QString tenant) {
        MileageReport::Fields fields;
        // A new report goes out with id 0; an update goes through putMileageReport() with the
        // report's own id.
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
    Request request = [repository = m_repositories.mileageReportsRepository, report](QString tenant) {
        // The whole report is sent, so fields the user did not edit must already be in `report`.
        return repository->putMileageReport(report.id(), report.toJson(), tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

QCoro::Task<GanttChartCarCubit::ChangeOutcome> GanttChartCarCubit::deleteMileageReport(qint64 id)
{
    Request request = [repository = m_repositories.mileageReportsRepository, id](QString tenant) {
        return repository->deleteMileageReport(id, tenant);
    };
    ChangeOutcome outcome = co_await changeLoaded(std::move(request));
    co_return outcome;
}

// QmlTask lets QML wait for the end of a task. Loading errors do not come through it: load()
// catches them and publishes the error state, which is where the views find them.
QCoro::QmlTask GanttChartCarCubit::startGetDataFromApi() { return getDataFromApi(); }
QCoro::QmlTask GanttChartCarCubit::startReload() { return reload(); }
QCoro::QmlTask GanttChartCarCubit::startSearchItems(const QString &text) { return searchItems(text); }
QCoro::QmlTask GanttChartCarCubit::startFilterVehicles(const QString &filterQuery) { return filterVehicles(filterQuery); }

QVariant GanttChartCarCubit::vehiclesValue() const
{
    const auto *loaded = as<GanttChartCarLoaded>();
    // Outside the loaded state this is an empty list, not a null one, so a reader can use it
    // without a test. The other three list getters do the same.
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
    // Also 0 while loading or after an error, so 0 alone does not mean that the tenant has no
    // vehicles.
    return loaded ? int(loaded->vehicles->size()) : 0;
}
