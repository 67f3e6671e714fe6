#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/gantt_chart_car_cubit/gantt_chart_car_state.h"

#include <QQmlParserStatus>
#include <QVariant>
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
// everything afterwards.
//
// The lists of the last full load are kept: a filter or search result takes the entries, cases
// and reports of its vehicles from there instead of dropping them, and a search asks the service
// only for what that load lacks.
class GanttChartCarCubit
    : public Cubit<GanttChartCarInitial, GanttChartCarLoading, GanttChartCarLoaded, GanttChartCarError>,
      public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    // The loaded lists as opaque shared values for the chart (empty lists when not loaded).
    Q_PROPERTY(QVariant vehicles READ vehiclesValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant assignments READ assignmentsValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant cases READ casesValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant mileageReports READ mileageReportsValue NOTIFY stateChanged)
    Q_PROPERTY(int vehicleCount READ vehicleCount NOTIFY stateChanged)

public:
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

    GanttChartCarCubit(CasesRepository &casesRepository, MileageReportsRepository &mileageReportsRepository,
                       TenantsRepository &tenantsRepository, VehiclesCalendarRepository &vehiclesCalendarRepository,
                       VehiclesRepository &vehiclesRepository, QObject *parent = nullptr);
    GanttChartCarCubit(RepositoryProvider &repositories, QObject *parent = nullptr);
    // From QML: GanttChartCarCubit {} finds the repositories in its window's tree.
    explicit GanttChartCarCubit(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    QCoro::Task<> getDataFromApi();
    QCoro::Task<> searchItems(QString text);
    QCoro::Task<> filterVehicles(QString filterQuery);
    QCoro::Task<> createVehicleCalendarEntry(VehicleAssignment entry);
    QCoro::Task<> updateVehicleCalendarEntry(VehicleAssignment entry);
    QCoro::Task<> deleteVehicleCalendarEntry(qint64 id);
    // The entry as the service holds it now. An entry deleted elsewhere (404) keeps the chart:
    // recordGone is signalled and everything is reloaded; any other failure publishes the error
    // state. Both give none.
    QCoro::Task<std::optional<VehicleAssignment>> loadVehicleCalendarItem(qint64 id);
    QCoro::Task<> createCase(NewCase values);
    QCoro::Task<> updateCase(Case changed);
    QCoro::Task<> deleteCase(qint64 id);
    QCoro::Task<> createMileageReport(NewMileageReport values);
    QCoro::Task<> updateMileageReport(MileageReport report);
    QCoro::Task<> deleteMileageReport(qint64 id);

    // For views: the same operations, started from QML.
    Q_INVOKABLE QCoro::QmlTask startGetDataFromApi();
    Q_INVOKABLE QCoro::QmlTask startSearchItems(const QString &text);
    Q_INVOKABLE QCoro::QmlTask startFilterVehicles(const QString &filterQuery);

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    // The lists of the last full load (null before one).
    const std::optional<GanttChartCarLoaded> &lastFullLoad() const { return m_lastFull; }

    QString stateName() const;
    bool isLoaded() const { return is<GanttChartCarLoaded>(); }
    QVariant vehiclesValue() const;
    QVariant assignmentsValue() const;
    QVariant casesValue() const;
    QVariant mileageReportsValue() const;
    int vehicleCount() const;

signals:
    // A record the user picked no longer exists on the service.
    void recordGone();

private:
    void useRepositories(RepositoryProvider &repositories);
    QCoro::Task<QString> tenantId(bool refresh);
    void publishError(const std::exception &error, const QString &linePrefix, bool printLine);
    // The case and report changes: only from a loaded state; reload after the request.
    using Request = std::function<QCoro::Task<>(QString tenant)>;
    QCoro::Task<> changeLoaded(Request request);
    // The calendar-entry changes: from any state, loading first.
    QCoro::Task<> changeEntry(Request request);

    TenantsRepository *m_tenantsRepository = nullptr;
    VehiclesRepository *m_vehiclesRepository = nullptr;
    VehiclesCalendarRepository *m_vehiclesCalendarRepository = nullptr;
    CasesRepository *m_casesRepository = nullptr;
    MileageReportsRepository *m_mileageReportsRepository = nullptr;
    std::optional<Tenant> m_tenant;
    std::optional<GanttChartCarLoaded> m_lastFull;
};
