/*
 * Turns each operation of the service into one HTTP request and its answer into records. A read
 * builds a Config with getConfig and goes through getList, getRootList or getOne, or asks the
 * client itself where the answer has its own shape; a write goes through writeConfig and drops the
 * answer. The tenant travels as the x-tenant header, which the account calls and loadTenants leave
 * out. Failures reach the caller as exceptions from the awaited task, except in getTenants, which
 * turns them into an empty list. The calls share one client, the settings and the static
 * OrgUnit::numberOfNodes, which both org unit reads reset.
 */
#include "net/api_calls.h"

#include "auth/local_storage.h"
#include "json/json_reader.h"
#include "models/record_reader.h"
#include "util/errors.h"

#include <QDebug>

namespace {

Config getConfig(const QString &url, HeaderMap headers = {})
{
    Config c;
    c.requestMethod = RequestMethod::get;
    c.url = QUrl(url);
    // The JSON decoder is what makes ApiClient::request fill ApiResult::json; the reading calls
    // dereference that pointer without a check of their own.
    c.response = ResponseBody::json();
    c.headers = std::move(headers);
    return c;
}

// Leaves `response` at its default, since the callers pass the answer to processNullResponse,
// which ignores it.
Config writeConfig(RequestMethod method, const QString &url, std::optional<json::Object> body, HeaderMap headers = {})
{
    Config c;
    c.requestMethod = method;
    c.url = QUrl(url);
    // Deletes pass std::nullopt and so carry no body at all, which differs from an empty JSON
    // object: the client sets content type and length only when a body is present.
    if (body)
        c.body = RequestBody::json(std::move(*body));
    c.headers = std::move(headers);
    return c;
}

} // namespace

// The initialisers run in the order the members are declared, not the order written here. m_config
// and m_localStorage must stay declared before m_client, because the default client is built from
// the stored members; the constructor's own parameters have been moved from by then.
ApiCalls::ApiCalls(ServiceConfig config, std::unique_ptr<LocalStorage> localStorage, std::unique_ptr<ApiClient> client)
    : m_config(std::move(config)), m_localStorage(std::move(localStorage)),
      m_client(client ? std::move(client) : std::make_unique<ApiClient>(nullptr, m_localStorage.get(), m_config.clientId))
{
}

// Defined here, where LocalStorage is a complete type: the header only forward-declares it, and a
// unique_ptr cannot delete an incomplete type. Members go in reverse order, so the client is
// destroyed before the storage it points to.
ApiCalls::~ApiCalls() = default;

QString ApiCalls::pathSegment(const QString &value)
{
    // "." and ".." would be dot-segments, and a URL cannot keep their dots encoded: such an id
    // addresses no single resource, so nothing is sent.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        throw FormatError(QStringLiteral("\"%1\" cannot be used as an id in a URL path").arg(value));
    // The slash is encoded too, so "a/b" becomes "a%2Fb" and "../Tenants" becomes "..%2FTenants",
    // each a single segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<QString> ApiCalls::getCurrentAccount()
{
    Config config = getConfig(server() + QStringLiteral("/Echo/whoami"));
    // Set on the Config after getConfig has built it; the client passes this limit on with the
    // request.
    config.answerLimit = net::kSmallAnswerLimit;
    const ApiResult result = co_await m_client->request(std::move(config));
    co_return readAccountName(*result.json);
}

QString ApiCalls::readAccountName(const json::Document &answer)
{
    // get() returns an error code, which is non-zero and so true on failure. An answer that is not
    // an object, lacks the field or holds a non-text value therefore ends in the same FormatError,
    // and value_unsafe below runs only once the type is known.
    simdjson::dom::element name;
    if (answer.root()["FullName"].get(name) || !name.is_string())
        throw FormatError(QStringLiteral("The account has no \"FullName\" text"));
    return json::toQString(name.get_string().value_unsafe());
}

QCoro::Task<> ApiCalls::postAccount(json::Object map)
{
    // Goes to the sso address of the settings, not to server() as the other core calls do, and
    // sends no x-tenant header.
    processNullResponse(co_await m_client->request(
        writeConfig(RequestMethod::post, m_config.sso.toString() + QStringLiteral("/register"), std::move(map))));
}

QString ApiCalls::queryValue(const QString &value)
{
    // QUrl::toPercentEncoding leaves exactly the unreserved characters as they are.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The terms keep the order of the list, and a name given twice gives two terms. For example
// ("Status", "A&B") and ("Team", "5") become "?Filter=Status(=)A%26B&Filter=Team(=)5". Only names
// and values are encoded; the operator "(=)" is written as it stands.
QString ApiCalls::calendarFilterQuery(const FilterTerms &filters)
{
    QString query = QStringLiteral("?");
    bool first = true;
    for (const auto &[name, value] : filters) {
        if (!first)
            query += u'&';
        first = false;
        query += QStringLiteral("Filter=") + queryValue(name) + QStringLiteral("(=)") + queryValue(value);
    }
    return query;
}

namespace {

HeaderMap tenantHeader(const QString &xTenant)
{
    return HeaderMap{{QStringLiteral("x-tenant"), xTenant}};
}

// A list's records; those of a large answer are read where it was parsed (see Config::readOffThread).
template <typename R, typename Read>
QCoro::Task<std::vector<R>> readList(ApiClient &client, Config config, Read read)
{
    // Set when the reader ran: the answer's document was not handed on then.
    auto records = std::make_shared<std::optional<std::vector<R>>>();
    // Runs on another thread, and only if the client decides to decode there. The lambda shares
    // ownership of the slot through `records`, so the slot stays valid even if this coroutine is
    // destroyed while the reader is at work.
    config.readOffThread = [records, read](const json::Document &document) { *records = read(document.root()); };
    const ApiResult result = co_await client.request(std::move(config));
    // Tests the optional, not the vector: an empty list read off the thread still counts as set.
    // It has to, because result.json is null in that case and the last line would dereference it.
    if (*records) {
        std::vector<R> list = std::move(**records);
        co_return list;
    }
    // The client parsed the answer without calling the reader, so the document is here and is read
    // now. `result` keeps it alive while `read` walks its elements.
    co_return read(result.json->root());
}

} // namespace

// The three templates are defined in this source file, so only code here can instantiate them. A
// record type used with getList must be one that listFromData can read.
template <typename R>
QCoro::Task<std::vector<R>> ApiCalls::getList(QString url, QString xTenant)
{
    // Not a coroutine itself: the Config is complete before this returns and is then owned by
    // readList's frame. The client is held by reference, so this ApiCalls must outlive the task.
    return readList<R>(*m_client, getConfig(url, tenantHeader(xTenant)),
                       [](simdjson::dom::element root) { return listFromData<R>(root); });
}

// For answers whose list is the root value itself; getList instead leaves finding the list to
// listFromData.
template <typename R>
QCoro::Task<std::vector<R>> ApiCalls::getRootList(QString url, QString xTenant, bool nullIsEmpty)
{
    return readList<R>(*m_client, getConfig(url, tenantHeader(xTenant)), [nullIsEmpty](simdjson::dom::element root) {
        // With nullIsEmpty a JSON null becomes an empty list; without it the null is handed to
        // R::listFromJson like any other root.
        return nullIsEmpty && root.is_null() ? std::vector<R>{} : R::listFromJson(root);
    });
}

template <typename R>
QCoro::Task<R> ApiCalls::getOne(QString url, QString xTenant)
{
    // The result is kept in a local because root() refers into its document, which has to live
    // until fromJson is done.
    const ApiResult result = co_await m_client->request(getConfig(url, tenantHeader(xTenant)));
    co_return R::fromJson(result.json->root());
}

// Common path of the writes that name a tenant. It finishes normally once the service has accepted
// the request; a refused or unsent one throws out of the co_await, so a caller must await the task
// to learn of it.
QCoro::Task<> ApiCalls::write(RequestMethod method, QString url, std::optional<json::Object> body, QString xTenant)
{
    processNullResponse(co_await m_client->request(writeConfig(method, url, std::move(body), tenantHeader(xTenant))));
}

// ---- core and identity

QCoro::Task<std::vector<Tenant>> ApiCalls::getTenants()
{
    // Callers take the first tenant of the answer; an empty list is how they learn there is none.
    try {
        // The co_await has to stand inside the try block: handing the task on without awaiting it
        // would let its exception pass the handler by.
        co_return co_await loadTenants();
    } catch (const std::exception &error) {
        qInfo().noquote() << QStringLiteral("err ") + errorText(error);
    }
    co_return std::vector<Tenant>{};
}

QCoro::Task<std::vector<Tenant>> ApiCalls::loadTenants()
{
    // Sends no x-tenant header: this list is where callers get a tenant from in the first place.
    const ApiResult result = co_await m_client->request(getConfig(server() + QStringLiteral("/Tenants")));
    co_return listFromData<Tenant>(result.json->root());
}

QCoro::Task<> ApiCalls::putTenant(json::Object map, QString id)
{
    // The id is used twice, in the path and as the x-tenant value, so it is copied and not moved:
    // the order in which the arguments are evaluated is unspecified.
    co_await write(RequestMethod::put, server() + QStringLiteral("/Tenants/") + pathSegment(id), std::move(map), id);
}

QCoro::Task<std::vector<Person>> ApiCalls::getPersons(QString xTenant)
{
    co_return co_await getList<Person>(server() + QStringLiteral("/Persons"), std::move(xTenant));
}

// `filter` is a finished query without its "?" and goes into the URL as given, so the caller has
// to encode the values in it, as queryValue does.
QCoro::Task<std::vector<Person>> ApiCalls::getPersonsByOrgUnitIdFilter(QString filter, QString xTenant)
{
    co_return co_await getList<Person>(server() + QStringLiteral("/Persons?") + filter, std::move(xTenant));
}

QCoro::Task<> ApiCalls::postPerson(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server() + QStringLiteral("/Persons"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::putPerson(QString id, json::Object map, QString xTenant)
{
    // pathSegment throws for "." and ".." while the URL is being built, so the error comes out of
    // the task before a request is made.
    co_await write(RequestMethod::put, server() + QStringLiteral("/Persons/") + pathSegment(id), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<std::vector<OrgUnit>> ApiCalls::getOrgUnits(QString xTenant)
{
    // The counter is static and shared with getOrgUnitsTree. It is reset when the call starts,
    // before the request is sent, and not when the answer arrives.
    OrgUnit::numberOfNodes = 0;
    co_return co_await getList<OrgUnit>(server() + QStringLiteral("/OrgUnits"), std::move(xTenant));
}

QCoro::Task<std::vector<OrgUnit>> ApiCalls::getOrgUnitsTree(QString xTenant)
{
    OrgUnit::numberOfNodes = 0;
    const ApiResult result =
        co_await m_client->request(getConfig(server() + QStringLiteral("/OrgUnits/tree"), tenantHeader(xTenant)));
    // `root` and `top` are views into the document owned by `result`, so `result` must stay in
    // scope until listFromTree returns.
    const simdjson::dom::element root = result.json->root();
    // Checked first because value_unsafe below does not report a wrong type. An array as the
    // answer, for instance, fails here with its type name in the message.
    if (!root.is_object())
        throw RecordError(QStringLiteral("OrgUnit tree"), QString(),
                          QStringLiteral("answer is %1; expected object").arg(QLatin1String(json::typeName(root.type()))));
    simdjson::dom::element top;
    // A missing "TopLevelOrgUnits" and a null one both mean a tenant without units and give an
    // empty list; other values go to listFromTree.
    if (root.get_object().value_unsafe().at_key("TopLevelOrgUnits").get(top) != simdjson::SUCCESS || top.is_null())
        co_return std::vector<OrgUnit>{};
    co_return OrgUnit::listFromTree(top);
}

QCoro::Task<> ApiCalls::postOrgUnit(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server() + QStringLiteral("/OrgUnits"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::putOrgUnit(QString id, json::Object map, QString xTenant)
{
    co_await write(RequestMethod::put, server() + QStringLiteral("/OrgUnits/") + pathSegment(id), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteOrgUnit(QString id, QString xTenant)
{
    co_await write(RequestMethod::delete_, server() + QStringLiteral("/OrgUnits/") + pathSegment(id), std::nullopt,
                   std::move(xTenant));
}

QCoro::Task<std::vector<Team>> ApiCalls::getTeams(QString xTenant)
{
    co_return co_await getList<Team>(server() + QStringLiteral("/Teams"), std::move(xTenant));
}

// ---- fleet

QCoro::Task<std::vector<Vehicle>> ApiCalls::getVehicles(QString xTenant)
{
    co_return co_await getList<Vehicle>(server2() + QStringLiteral("/Vehicles"), std::move(xTenant));
}

// Like getPersonsByOrgUnitIdFilter, takes a query that is already encoded;
// getVehiclesByGeneralSearch takes plain text and encodes it itself.
QCoro::Task<std::vector<Vehicle>> ApiCalls::getVehiclesByFilter(QString filter, QString xTenant)
{
    co_return co_await getList<Vehicle>(server2() + QStringLiteral("/Vehicles?") + filter, std::move(xTenant));
}

QCoro::Task<std::vector<Vehicle>> ApiCalls::getVehiclesByGeneralSearch(QString text, QString xTenant)
{
    // A search for "A&1" is sent as "Filter=General(contains)A%261"; unencoded, the "&" would end
    // the filter after "A".
    co_return co_await getList<Vehicle>(server2() + QStringLiteral("/Vehicles?Filter=General(contains)") + queryValue(text),
                                        std::move(xTenant));
}

// Takes the tenant before the id, as deleteVehicle does, while the pool and org unit calls take
// the id first. Both are QString, so the compiler does not notice swapped arguments.
QCoro::Task<Vehicle> ApiCalls::getVehicleById(QString xTenant, QString id)
{
    co_return co_await getOne<Vehicle>(server2() + QStringLiteral("/Vehicles/") + pathSegment(id), std::move(xTenant));
}

QCoro::Task<> ApiCalls::postVehicle(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/Vehicles"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::putVehicle(json::Object map, QString xTenant, QString id)
{
    co_await write(RequestMethod::put, server2() + QStringLiteral("/Vehicles/") + pathSegment(id), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteVehicle(QString xTenant, QString id)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/Vehicles/") + pathSegment(id), std::nullopt,
                   std::move(xTenant));
}

QCoro::Task<std::vector<Pool>> ApiCalls::getPools(QString xTenant)
{
    co_return co_await getList<Pool>(server2() + QStringLiteral("/Pools"), std::move(xTenant));
}

QCoro::Task<> ApiCalls::postPool(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/Pools"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::putPool(QString id, json::Object map, QString xTenant)
{
    co_await write(RequestMethod::put, server2() + QStringLiteral("/Pools/") + pathSegment(id), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<> ApiCalls::deletePool(QString id, QString xTenant)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/Pools/") + pathSegment(id), std::nullopt,
                   std::move(xTenant));
}

QCoro::Task<std::vector<VehicleType>> ApiCalls::getVehicleTypes(QString xTenant)
{
    co_return co_await getList<VehicleType>(server2() + QStringLiteral("/VehicleTypes"), std::move(xTenant));
}

QCoro::Task<> ApiCalls::postVehicleType(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/VehicleTypes"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::putVehicleType(json::Object map, QString xTenant, qint64 id)
{
    // A qint64 prints as digits with at most a leading minus sign, so numeric ids need no
    // pathSegment.
    co_await write(RequestMethod::put, server2() + QStringLiteral("/VehicleTypes/") + QString::number(id),
                   std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteVehicleType(QString xTenant, qint64 id)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/VehicleTypes/") + QString::number(id),
                   std::nullopt, std::move(xTenant));
}

QCoro::Task<std::vector<Availability>> ApiCalls::getAvailabilities(QString xTenant)
{
    // The service's own spelling of the path.
    co_return co_await getRootList<Availability>(server2() + QStringLiteral("/Lookup/Availabilies"), std::move(xTenant),
                                                 true);
}

// As for the availabilities, a null answer is taken as an empty list.
QCoro::Task<std::vector<GeneralStatus>> ApiCalls::getGeneralStatuses(QString xTenant)
{
    co_return co_await getRootList<GeneralStatus>(server2() + QStringLiteral("/Lookup/GeneralStatuses"),
                                                  std::move(xTenant), true);
}

QCoro::Task<std::vector<VehicleStat>> ApiCalls::getVehicleStats(QString xTenant)
{
    // Passes false, so a null answer is not quietly shown as "no statistics" but left to
    // VehicleStat::listFromJson.
    co_return co_await getRootList<VehicleStat>(server2() + QStringLiteral("/Stats/Vehicles"), std::move(xTenant),
                                                false);
}

QCoro::Task<std::vector<Case>> ApiCalls::getCases(QString xTenant)
{
    co_return co_await getList<Case>(server2() + QStringLiteral("/Cases"), std::move(xTenant));
}

QCoro::Task<Case> ApiCalls::getCaseById(qint64 id, QString xTenant)
{
    co_return co_await getOne<Case>(server2() + QStringLiteral("/Cases/") + QString::number(id), std::move(xTenant));
}

QCoro::Task<> ApiCalls::postCase(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/Cases"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteCase(qint64 id, QString xTenant)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/Cases/") + QString::number(id), std::nullopt,
                   std::move(xTenant));
}

QCoro::Task<std::vector<CaseType>> ApiCalls::getCasesType(QString xTenant)
{
    co_return co_await getList<CaseType>(server2() + QStringLiteral("/CaseTypes"), std::move(xTenant));
}

QCoro::Task<> ApiCalls::postCaseType(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/CaseTypes"), std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::putCaseType(qint64 id, json::Object map, QString xTenant)
{
    co_await write(RequestMethod::put, server2() + QStringLiteral("/CaseTypes/") + QString::number(id), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteCaseType(qint64 id, QString xTenant)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/CaseTypes/") + QString::number(id),
                   std::nullopt, std::move(xTenant));
}

QCoro::Task<std::vector<MileageReport>> ApiCalls::getMileageReports(QString xTenant)
{
    co_return co_await getList<MileageReport>(server2() + QStringLiteral("/MileageReports"), std::move(xTenant));
}

QCoro::Task<> ApiCalls::postMileageReport(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/MileageReports"), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<> ApiCalls::putMileageReport(qint64 id, json::Object map, QString xTenant)
{
    co_await write(RequestMethod::put, server2() + QStringLiteral("/MileageReports/") + QString::number(id),
                   std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteMileageReport(qint64 id, QString xTenant)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/MileageReports/") + QString::number(id),
                   std::nullopt, std::move(xTenant));
}

QCoro::Task<std::vector<VehicleAssignment>> ApiCalls::getVehiclesCalendar(QString xTenant)
{
    co_return co_await getList<VehicleAssignment>(server2() + QStringLiteral("/VehicleCalendar"), std::move(xTenant));
}

QCoro::Task<std::vector<VehicleAssignment>> ApiCalls::getVehiclesCalendarByFilter(FilterTerms filters, QString xTenant)
{
    // Without terms the query is a lone "?", which adds no filter to the path of
    // getVehiclesCalendar.
    co_return co_await getList<VehicleAssignment>(
        server2() + QStringLiteral("/VehicleCalendar") + calendarFilterQuery(filters), std::move(xTenant));
}

QCoro::Task<std::vector<VehicleAssignment>> ApiCalls::getVehiclesCalendarByGeneralSearch(QString text, QString xTenant)
{
    co_return co_await getList<VehicleAssignment>(
        server2() + QStringLiteral("/VehicleCalendar?Filter=General(contains)") + queryValue(text), std::move(xTenant));
}

// The answer is a single record at the root, so it is read with getOne and not as a list of one.
QCoro::Task<VehicleAssignment> ApiCalls::getVehicleCalendarById(QString xTenant, qint64 id)
{
    co_return co_await getOne<VehicleAssignment>(server2() + QStringLiteral("/VehicleCalendar/") + QString::number(id),
                                                 std::move(xTenant));
}

QCoro::Task<> ApiCalls::postVehicleCalendar(json::Object map, QString xTenant)
{
    co_await write(RequestMethod::post, server2() + QStringLiteral("/VehicleCalendar"), std::move(map),
                   std::move(xTenant));
}

QCoro::Task<> ApiCalls::putVehicleCalendar(json::Object map, QString xTenant, qint64 id)
{
    co_await write(RequestMethod::put, server2() + QStringLiteral("/VehicleCalendar/") + QString::number(id),
                   std::move(map), std::move(xTenant));
}

QCoro::Task<> ApiCalls::deleteVehicleCalendar(QString xTenant, qint64 id)
{
    co_await write(RequestMethod::delete_, server2() + QStringLiteral("/VehicleCalendar/") + QString::number(id),
                   std::nullopt, std::move(xTenant));
}
