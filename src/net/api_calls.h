#pragma once

#include "models/case_record.h"
#include "models/lookups.h"
#include "models/mileage_report.h"
#include "models/organisation.h"
#include "models/vehicle.h"
#include "models/vehicle_assignment.h"
#include "net/api_client.h"
#include "net/service_config.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class LocalStorage;

// Field name → value terms of a calendar query, in the order given.
using FilterTerms = QList<QPair<QString, QString>>;

// One call per operation of the service. Each describes its request as a Config, hands it to the
// one ApiClient of the run and makes records of the answer.
//
// Every argument is taken by value: a call's coroutine outlives the caller's expression, so it
// must own what it reads after its first suspension.
class ApiCalls {
public:
    // Without `client`, one is made over `localStorage` with the system's reachability check.
    ApiCalls(ServiceConfig config, std::unique_ptr<LocalStorage> localStorage, std::unique_ptr<ApiClient> client = nullptr);
    ~ApiCalls();

    ApiClient &client() const { return *m_client; }
    LocalStorage &localStorage() const { return *m_localStorage; }

    const ServiceConfig &serviceConfig() const { return m_config; }
    // Base URLs of the core and fleet interfaces.
    QString server() const { return m_config.server; }
    QString server2() const { return m_config.server2; }

    // An id or other value placed into a URL path, encoded as one path segment: "../Tenants" or
    // "a/b" cannot change which resource is addressed.
    static QString pathSegment(const QString &value);
    // A value placed into a query, every byte but letters, digits and "-._~" percent-encoded, so
    // that "&", "#", "+" or "%" in it stay part of the value.
    static QString queryValue(const QString &value);
    // "?Filter=<name>(=)<value>" terms joined by "&"; "?" alone for no terms.
    static QString calendarFilterQuery(const FilterTerms &filters);

    // ---- core and identity
    QCoro::Task<QString> getCurrentAccount();
    // The "FullName" text of the account answer. Throws FormatError.
    static QString readAccountName(const json::Document &answer);
    QCoro::Task<> postAccount(json::Object map);
    // Never fails: any failure is logged as "err <error>" and gives an empty list.
    QCoro::Task<std::vector<Tenant>> getTenants();
    // The same list, failing with the gateway's error: a failure is not "no tenant".
    QCoro::Task<std::vector<Tenant>> loadTenants();
    QCoro::Task<> putTenant(json::Object map, QString id);
    QCoro::Task<std::vector<Person>> getPersons(QString xTenant);
    QCoro::Task<std::vector<Person>> getPersonsByOrgUnitIdFilter(QString filter, QString xTenant);
    QCoro::Task<> postPerson(json::Object map, QString xTenant);
    QCoro::Task<> putPerson(QString id, json::Object map, QString xTenant);
    QCoro::Task<std::vector<OrgUnit>> getOrgUnits(QString xTenant);
    QCoro::Task<std::vector<OrgUnit>> getOrgUnitsTree(QString xTenant);
    QCoro::Task<> postOrgUnit(json::Object map, QString xTenant);
    QCoro::Task<> putOrgUnit(QString id, json::Object map, QString xTenant);
    QCoro::Task<> deleteOrgUnit(QString id, QString xTenant);
    QCoro::Task<std::vector<Team>> getTeams(QString xTenant);

    // ---- fleet
    QCoro::Task<std::vector<Vehicle>> getVehicles(QString xTenant);
    QCoro::Task<std::vector<Vehicle>> getVehiclesByFilter(QString filter, QString xTenant);
    QCoro::Task<std::vector<Vehicle>> getVehiclesByGeneralSearch(QString text, QString xTenant);
    QCoro::Task<Vehicle> getVehicleById(QString xTenant, QString id);
    QCoro::Task<> postVehicle(json::Object map, QString xTenant);
    QCoro::Task<> putVehicle(json::Object map, QString xTenant, QString id);
    QCoro::Task<> deleteVehicle(QString xTenant, QString id);

    QCoro::Task<std::vector<Pool>> getPools(QString xTenant);
    QCoro::Task<> postPool(json::Object map, QString xTenant);
    QCoro::Task<> putPool(QString id, json::Object map, QString xTenant);
    QCoro::Task<> deletePool(QString id, QString xTenant);

    QCoro::Task<std::vector<VehicleType>> getVehicleTypes(QString xTenant);
    QCoro::Task<> postVehicleType(json::Object map, QString xTenant);
    QCoro::Task<> putVehicleType(json::Object map, QString xTenant, qint64 id);
    QCoro::Task<> deleteVehicleType(QString xTenant, qint64 id);

    QCoro::Task<std::vector<Availability>> getAvailabilities(QString xTenant);
    QCoro::Task<std::vector<GeneralStatus>> getGeneralStatuses(QString xTenant);
    QCoro::Task<std::vector<VehicleStat>> getVehicleStats(QString xTenant);

    QCoro::Task<std::vector<Case>> getCases(QString xTenant);
    QCoro::Task<Case> getCaseById(qint64 id, QString xTenant);
    // Creates a case, or stores a changed one (a body whose "Id" names an existing case).
    QCoro::Task<> postCase(json::Object map, QString xTenant);
    QCoro::Task<> deleteCase(qint64 id, QString xTenant);

    QCoro::Task<std::vector<CaseType>> getCasesType(QString xTenant);
    QCoro::Task<> postCaseType(json::Object map, QString xTenant);
    QCoro::Task<> putCaseType(qint64 id, json::Object map, QString xTenant);
    QCoro::Task<> deleteCaseType(qint64 id, QString xTenant);

    QCoro::Task<std::vector<MileageReport>> getMileageReports(QString xTenant);
    QCoro::Task<> postMileageReport(json::Object map, QString xTenant);
    QCoro::Task<> putMileageReport(qint64 id, json::Object map, QString xTenant);
    QCoro::Task<> deleteMileageReport(qint64 id, QString xTenant);

    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendar(QString xTenant);
    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendarByFilter(FilterTerms filters, QString xTenant);
    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendarByGeneralSearch(QString text, QString xTenant);
    QCoro::Task<VehicleAssignment> getVehicleCalendarById(QString xTenant, qint64 id);
    QCoro::Task<> postVehicleCalendar(json::Object map, QString xTenant);
    QCoro::Task<> putVehicleCalendar(json::Object map, QString xTenant, qint64 id);
    QCoro::Task<> deleteVehicleCalendar(QString xTenant, qint64 id);

private:
    // A write's answer is not used; the gateway has already failed every answer outside 2xx.
    static void processNullResponse(const ApiResult &) {}

    template <typename R> QCoro::Task<std::vector<R>> getList(QString url, QString xTenant);
    template <typename R> QCoro::Task<std::vector<R>> getRootList(QString url, QString xTenant, bool nullIsEmpty);
    template <typename R> QCoro::Task<R> getOne(QString url, QString xTenant);
    QCoro::Task<> write(RequestMethod method, QString url, std::optional<json::Object> body, QString xTenant);

    ServiceConfig m_config;
    std::unique_ptr<LocalStorage> m_localStorage;
    std::unique_ptr<ApiClient> m_client;
};
