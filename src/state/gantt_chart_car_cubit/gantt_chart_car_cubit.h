#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/gantt_chart_car_cubit/gantt_chart_car_state.h"
#include "state/holder_support/change_request.h"

#include <QQmlParserStatus>
#include <QDateTime>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class CasesRepository;
class MileageReportsRepository;
class RepositoryProvider;
class TenantsRepository;
class VehiclesCalendarRepository;
class VehiclesRepository;

// What the planning chart draws: the working tenant's vehicles (one row each), calendar entries,
// cases and mileage reports, always loaded in full (no date range). It runs the general search and
// the vehicle filter over them, and makes every change through its repositories, reloading
// everything afterwards. A change tells its caller whether it went through: a failed one keeps
// the state shown before it (the dialog that asked stays open with the reason). A change started
// from QML answers through the ChangeRequest it returns.
//
// A change reloads the way the chart is looked at: the search or the filter that was applied is
// applied again to the new load, and the loaded state says that it shows the same view (the
// chart keeps its rows in view).
//
// The lists of the last full load are kept: a filter or search result takes the entries, cases
// and reports of its vehicles from there instead of dropping them, and a search asks the service
// only for what that load lacks.
class GanttChartCarCubit : public CubitBase,
                           public Cubit<GanttChartCarCubit, GanttChartCarInitial, GanttChartCarLoading,
                                        GanttChartCarLoaded, GanttChartCarError>,
                           public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    // The loaded lists as opaque shared values for the chart (empty lists when not loaded).
    Q_PROPERTY(QVariant vehicles READ vehiclesValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant assignments READ assignmentsValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant cases READ casesValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant mileageReports READ mileageReportsValue NOTIFY stateChanged)
    Q_PROPERTY(int vehicleCount READ vehicleCount NOTIFY stateChanged)
    // The loaded state is the view shown before it, reloaded (after a change): same search or
    // filter, so the chart may keep its place.
    Q_PROPERTY(bool sameView READ sameView NOTIFY stateChanged)

public:
    // All five are needed.
    struct Repositories {
        CasesRepository *casesRepository = nullptr;
        MileageReportsRepository *mileageReportsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        VehiclesCalendarRepository *vehiclesCalendarRepository = nullptr;
        VehiclesRepository *vehiclesRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const
        {
            return casesRepository && mileageReportsRepository && tenantsRepository && vehiclesCalendarRepository &&
                   vehiclesRepository;
        }
    };

    // The named values of a new case (the case dialog's confirmation).
    struct NewCase {
        std::optional<QString> assigneeId;
        qint64 caseTypeId = 0;
        std::optional<QString> comment;
        std::optional<QString> description;
        CivilDateTime endDate;
        CivilDateTime expectedEndDate;
        std::optional<qint64> mileage;
        std::optional<QString> mileageUnit;
        std::optional<QString> name;
        CivilDateTime startDate;
        std::optional<QString> vehicleId;
    };
    // The named values of a new mileage report.
    struct NewMileageReport {
        QString comment;
        CivilDateTime date;
        QString measuringUnit;
        double mileage = 0;
        QString vehicleId;
    };

    explicit GanttChartCarCubit(Repositories repositories, QObject *parent = nullptr);
    explicit GanttChartCarCubit(RepositoryProvider &tree, QObject *parent = nullptr)
        : GanttChartCarCubit(Repositories::from(tree), parent)
    {
    }
    // From QML: GanttChartCarCubit {} finds the repositories in its window's tree.
    explicit GanttChartCarCubit(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    QCoro::Task<> getDataFromApi();
    // Everything loaded again, the search or filter in force applied again to it.
    QCoro::Task<> reload();
    QCoro::Task<> searchItems(QString text);
    QCoro::Task<> filterVehicles(QString filterQuery);
    using ChangeOutcome = holders::ChangeOutcome;
    QCoro::Task<ChangeOutcome> createVehicleCalendarEntry(VehicleAssignment entry);
    QCoro::Task<ChangeOutcome> updateVehicleCalendarEntry(VehicleAssignment entry);
    QCoro::Task<ChangeOutcome> deleteVehicleCalendarEntry(qint64 id);
    // The entry as the service holds it now. An entry deleted elsewhere (404) keeps the chart:
    // recordGone is signalled and everything is reloaded; any other failure publishes the error
    // state. Both give none.
    QCoro::Task<std::optional<VehicleAssignment>> loadVehicleCalendarItem(qint64 id);
    QCoro::Task<ChangeOutcome> createCase(NewCase values);
    QCoro::Task<ChangeOutcome> updateCase(Case changed);
    QCoro::Task<ChangeOutcome> deleteCase(qint64 id);
    QCoro::Task<ChangeOutcome> createMileageReport(NewMileageReport values);
    QCoro::Task<ChangeOutcome> updateMileageReport(MileageReport report);
    QCoro::Task<ChangeOutcome> deleteMileageReport(qint64 id);

    // For views: the same operations, started from QML.
    Q_INVOKABLE QCoro::QmlTask startGetDataFromApi();
    Q_INVOKABLE QCoro::QmlTask startReload();
    Q_INVOKABLE QCoro::QmlTask startSearchItems(const QString &text);
    Q_INVOKABLE QCoro::QmlTask startFilterVehicles(const QString &filterQuery);
    // The changes of the planning dialogs. Each returns a new request (owned by the caller) that
    // answers when the change is over. Times are JS dates (local); the record arguments are the
    // chart's values. An update whose time equals the record's time as shown sends that time back
    // as it was read.
    Q_INVOKABLE ChangeRequest *startCreateVehicleCalendarEntry(const QVariant &vehicle, const QString &teamId,
                                                    const QString &teamName, const QDateTime &fromTime,
                                                    const QDateTime &toTime);
    Q_INVOKABLE ChangeRequest *startUpdateVehicleCalendarEntry(const QVariant &entry, const QString &vehicleId,
                                                    const QString &teamId, const QDateTime &fromTime,
                                                    const QDateTime &toTime);
    Q_INVOKABLE ChangeRequest *startDeleteVehicleCalendarEntry(qint64 id);
    // Resolves with the entry, or with undefined (see loadVehicleCalendarItem).
    Q_INVOKABLE QCoro::QmlTask startLoadVehicleCalendarItem(qint64 id);
    // values: name, comment, description, vehicleId, caseTypeId, assigneeId (null for none),
    // startDate, endDate, expectedEndDate, mileage, mileageUnit.
    Q_INVOKABLE ChangeRequest *startCreateCase(const QVariantMap &values);
    Q_INVOKABLE ChangeRequest *startUpdateCase(const QVariant &loadedCase, const QVariantMap &values);
    Q_INVOKABLE ChangeRequest *startDeleteCase(qint64 id);
    // values: comment, vehicleId, date, mileage, measuringUnit.
    Q_INVOKABLE ChangeRequest *startCreateMileageReport(const QVariantMap &values);
    Q_INVOKABLE ChangeRequest *startUpdateMileageReport(const QVariant &report, const QVariantMap &values);
    Q_INVOKABLE ChangeRequest *startDeleteMileageReport(qint64 id);
    // The loaded vehicle of that id, or undefined.
    Q_INVOKABLE QVariant vehicleById(const QString &id) const;

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    // The lists of the last full load (null before one).
    const std::optional<GanttChartCarLoaded> &lastFullLoad() const { return m_lastFull; }

    bool isLoaded() const { return is<GanttChartCarLoaded>(); }
    QVariant vehiclesValue() const;
    QVariant assignmentsValue() const;
    QVariant casesValue() const;
    QVariant mileageReportsValue() const;
    int vehicleCount() const;
    bool sameView() const { return m_sameView && isLoaded(); }

signals:
    // A record the user picked no longer exists on the service.
    void recordGone();

private:
    // How the loaded lists are looked at: all of them, a search result or a filter result.
    struct View {
        enum Kind { all, search, filter } kind = all;
        QString text;
    };
    // Everything loaded, then the view in force applied to it; `again` when the view stays.
    QCoro::Task<> loadAll(const char *operation, bool again);
    // The states that a search or a filter of the loaded lists gives.
    QCoro::Task<State> searched(QString text, bool again);
    QCoro::Task<State> filtered(QString filterQuery, bool again);
    QCoro::Task<State> viewed(QCoro::Task<GanttChartCarLoaded> part, QString linePrefix, bool again);
    QCoro::Task<GanttChartCarLoaded> searchLists(QString text);
    QCoro::Task<GanttChartCarLoaded> filterLists(QString filterQuery);
    // The loaded state to publish, the chart told whether it shows the same view as before.
    State shown(GanttChartCarLoaded loaded, bool again);
    QCoro::Task<QString> tenantId(bool refresh);
    // A change's request, given the working tenant.
    using Request = std::function<QCoro::Task<>(QString tenant)>;
    // The case and report changes: only from a loaded state; reload after the request.
    QCoro::Task<ChangeOutcome> changeLoaded(Request request);
    // The calendar-entry changes: from any state, loading first.
    QCoro::Task<ChangeOutcome> changeEntry(Request request);
    enum class Order { loadingFirst, tenantFirst };
    // Sends a change; a failure prints its line and brings back what the chart showed before.
    QCoro::Task<> send(Request request, Order order, QString linePrefix);
    // The loading state, the tenant and the request, in that order or tenant first; true once sent
    // (a value, so that its failure can be settled while the holder's lifetime is watched).
    QCoro::Task<bool> sendSteps(Request request, Order order);
    void keepAfterFailure(std::exception_ptr error, const QString &linePrefix, State before);
    QCoro::Task<VehicleAssignment> entryById(qint64 id);
    QCoro::Task<QVariant> loadEntryValue(qint64 id);

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
    std::optional<GanttChartCarLoaded> m_lastFull;
    View m_view;
    bool m_sameView = false;
};
