/*
 * Keeps the working tenant's persons and units for the views. The start functions turn ids from
 * QML into loaded records and pass copies to coroutines, which send the requests and publish new
 * states that the QML lists are built from. A load must come first: it stores m_tenant, and
 * filter, create, update and import send nothing unless the state is PersonsLoaded. m_filter
 * outlives the states, so a reload repeats the last filter until getDataFromApi clears it. Create
 * and import fetch the lists again, whereas an accepted update edits the shown list in place.
 */
#include "state/persons_cubit/persons_cubit.h"

#include "reporting/guarded.h"
#include "repositories/org_units_repository.h"
#include "repositories/persons_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace {

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

QVariantMap personForQml(const Person &person)
{
    return {{QStringLiteral("id"), person.id()},
            {QStringLiteral("firstName"), orEmpty(person.firstName())},
            {QStringLiteral("lastName"), orEmpty(person.lastName())},
            {QStringLiteral("email"), orEmpty(person.email())},
            {QStringLiteral("orgUnitId"), person.orgUnitId()},
            {QStringLiteral("orgUnitName"), orEmpty(person.orgUnitName())},
            {QStringLiteral("tenantId"), person.tenantId()}};
}

// A unit as the filter sheet and the person dialog read it.
QVariantMap orgUnitForQml(const OrgUnit &unit)
{
    return {{QStringLiteral("id"), unit.id()},
            {QStringLiteral("name"), orEmpty(unit.name())},
            {QStringLiteral("tenantId"), unit.tenantId()}};
}

// A unit as the person dialog offers it: id, name and tenant only, so that it equals a person's
// own unit (which carries just these three).
OrgUnit dropdownUnit(const OrgUnit &unit)
{
    return OrgUnit(unit.id(), unit.name(), unit.tenantId());
}

QString text(const json::Object &record, QStringView key)
{
    const json::Value *value = record.find(key);
    return value && value->isString() ? value->toString() : QString();
}

} // namespace

PersonsCubit::PersonsCubit(QObject *parent) : CubitBase(parent), PersonsCubitBase(PersonsInitial{}) {}

PersonsCubit::PersonsCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), PersonsCubitBase(PersonsInitial{}), m_repositories(repositories)
{
}

PersonsCubit::Repositories PersonsCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.orgUnitsRepository = &tree.orgUnits(),
            .personsRepository = &tree.persons(),
            .tenantsRepository = &tree.tenants()};
}

// QML calls this once the object's properties are set. The result is not looked at here: loadLists
// asks again and turns missing repositories into a failed load.
void PersonsCubit::componentComplete()
{
    haveRepositories(m_repositories);
}

QCoro::Task<> PersonsCubit::getDataFromApi()
{
    // Cleared before the load starts, because loadLists takes its filter from m_filter. This is
    // what makes the call show all persons again, where reload keeps the filter.
    m_filter.reset();
    return loadLists("getDataFromApi");
}

QCoro::Task<> PersonsCubit::reload()
{
    return loadLists("reload");
}

void PersonsCubit::loadFailed(std::exception_ptr error)
{
    logging::console(QStringLiteral("Error ") + errorText(error));
}

QCoro::Task<> PersonsCubit::loadLists(const char *operation)
{
    return load<PersonsLoading, PersonsError>(operation, [this]() -> QCoro::Task<State> {
        // Copied before the first co_await, so that a filter set while the tenant is being fetched
        // cannot change which persons this load asks for.
        const std::optional<QString> filter = m_filter;
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The persons have no repository to load from");
        const Repositories r = m_repositories;
        const Tenant tenant = co_await alive(loadWorkingTenant(*r.tenantsRepository));
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        // Both requests are under way before either is awaited.
        QCoro::Task<std::vector<OrgUnit>> units = r.orgUnitsRepository->getOrgUnits(tenant.id());
        QCoro::Task<std::vector<Person>> people =
            filter ? r.personsRepository->getPersonsByOrgUnitIdFilter(*filter, tenant.id())
                   : r.personsRepository->getPersons(tenant.id());
        // The units are awaited first, so when both requests fail the error reported is that of
        // the units.
        std::vector<OrgUnit> unitList = co_await alive(std::move(units));
        std::vector<Person> personList = co_await alive(std::move(people));
        co_return PersonsLoaded{std::move(personList), std::move(unitList)};
    });
}

QCoro::Task<> PersonsCubit::filterPersonsByOrgUnits(QString query)
{
    const auto *loaded = as<PersonsLoaded>();
    if (!loaded || !m_tenant)
        co_return;
    PersonsRepository &persons = *m_repositories.personsRepository;
    const QString tenantId = m_tenant->id();
    // Set before the request, so the filter stays in force even when this load fails, and a later
    // reload asks with it.
    m_filter = query;
    // Only the persons are fetched. The units are copied into the lambda before PersonsLoading
    // replaces the state that loaded points into, and the same units go into the new state, so the
    // chips keep the full set.
    QCoro::Task<> loading = load<PersonsLoading, PersonsError>(
        "filterPersonsByOrgUnits", [this, &persons, units = loaded->orgUnits, tenantId, query]() -> QCoro::Task<State> {
            std::vector<Person> list = co_await alive(persons.getPersonsByOrgUnitIdFilter(query, tenantId));
            co_return PersonsLoaded{std::move(list), units};
        });
    co_await std::move(loading);
}

QCoro::Task<bool> PersonsCubit::createPerson(QString email, QString firstName, QString lastName, OrgUnit orgUnit)
{
    const holders::ChangeOutcome outcome =
        co_await create(std::move(email), std::move(firstName), std::move(lastName), std::move(orgUnit));
    co_return outcome.ok;
}

QCoro::Task<holders::ChangeOutcome> PersonsCubit::create(QString email, QString firstName, QString lastName,
                                                         OrgUnit orgUnit)
{
    if (!is<PersonsLoaded>() || !m_tenant)
        co_return holders::ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    json::Object body{{QStringLiteral("FirstName"), firstName},
                      {QStringLiteral("LastName"), lastName},
                      {QStringLiteral("Email"), email},
                      {QStringLiteral("OrgUnitId"), orgUnit.id()},
                      {QStringLiteral("OrgUnitName"), orEmpty(orgUnit.name())},
                      {QStringLiteral("TenantId"), tenantId}};
    // Fetches the lists again instead of adding the person to the one shown, and does so through
    // reload to keep the filter: with the filter on unit u1, the persons of u1 are asked for
    // again, also when the new person belongs to u2.
    QCoro::Task<holders::ChangeOutcome> changing =
        changeThenReload(m_repositories.personsRepository->postPerson(std::move(body), tenantId),
                         [](PersonsCubit &holder) { return holder.reload(); });
    co_return co_await std::move(changing);
}

QCoro::Task<bool> PersonsCubit::updatePerson(QString email, QString firstName, QString lastName, OrgUnit orgUnit,
                                             Person person)
{
    const holders::ChangeOutcome outcome = co_await update(std::move(email), std::move(firstName),
                                                           std::move(lastName), std::move(orgUnit), std::move(person));
    co_return outcome.ok;
}

// Sends the whole person and, once the change is accepted, swaps it into the list shown. The local
// updated lives in this coroutine's frame, which the final co_await keeps until the change is
// over, so the callback may hold it by reference.
QCoro::Task<holders::ChangeOutcome> PersonsCubit::update(QString email, QString firstName, QString lastName,
                                                         OrgUnit orgUnit, Person person)
{
    if (!is<PersonsLoaded>() || !m_tenant)
        co_return holders::ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    // The person keeps its own tenant in the body; the header names the working tenant.
    const Person updated(Person::Fields{
        .id = person.id(),
        .firstName = firstName,
        .lastName = lastName,
        .email = email,
        .orgUnitId = orgUnit.id(),
        .tenantId = person.tenantId(),
        .orgUnitName = orgUnit.name(),
        .orgUnitDropdownValue = orgUnit,
    });
    QCoro::Task<holders::ChangeOutcome> changing = change(
        m_repositories.personsRepository->putPerson(updated.id(), updated.toMap(), tenantId),
        [&updated](PersonsCubit &holder) {
            // In place, in the list shown now (it may have been reloaded while the change was sent).
            if (const auto *loaded = holder.as<PersonsLoaded>()) {
                // A copy, because emitting PersonsInitial below replaces the state that loaded
                // points into.
                PersonsLoaded next = *loaded;
                // Matched by id alone, as the other fields may just have changed. A person that a
                // list reloaded meanwhile no longer holds is not added to it.
                const auto it = std::find_if(next.persons.begin(), next.persons.end(),
                                             [&](const Person &p) { return p.id() == updated.id(); });
                if (it != next.persons.end())
                    *it = updated;
                // The initial state in between makes the views rebuild even when nothing compares different.
                holder.emitState(PersonsInitial{});
                holder.emitState(std::move(next));
            }
            logging::developer(QStringLiteral("Successfuly updated person"));
        },
        [](PersonsCubit &holder) { return holder.reload(); });
    co_return co_await std::move(changing);
}

// Works record by record: each gets the tenant and its unit's id, is posted and awaited before the
// next one, and ends up either in created or in skipped. With three accepted records except that
// the second names an unknown unit, the result is created 2 and one skipped row with index 1.
QCoro::Task<PersonsImportResult> PersonsCubit::importPersons(std::vector<json::Object> records)
{
    PersonsImportResult result;
    const auto *loaded = as<PersonsLoaded>();
    if (!loaded || !m_tenant)
        co_return result;
    result.ran = true;
    // Turns null when the holder is destroyed during an await. The loop therefore uses only the
    // coroutine's own locals, and no member may be touched after an await before self is checked.
    QPointer<PersonsCubit> self(this);
    PersonsRepository &persons = *m_repositories.personsRepository;
    // Copied because PersonsLoading, published below, replaces the state that loaded points into.
    const std::vector<OrgUnit> units = loaded->orgUnits;
    const QString tenantId = m_tenant->id();
    emitState(PersonsLoading{});

    for (int index = 0; index < int(records.size()); ++index) {
        json::Object &record = records[size_t(index)];
        record.insert(QStringLiteral("TenantId"), tenantId);
        // The record carries a unit's name under OrgUnitId, read here before the id overwrites it
        // below. For a unit named "Depot" with id u7, the text "DEPOT" matches, and the record
        // goes out with OrgUnitId u7 and OrgUnitName "Depot".
        const QString unitName = text(record, u"OrgUnitId");
        // Case is ignored, a unit without a name does not match, and of two units with the same
        // name the first one loaded wins.
        const auto unit = std::find_if(units.begin(), units.end(), [&](const OrgUnit &u) {
            return u.name() && u.name()->toLower() == unitName.toLower();
        });
        if (unit == units.end()) {
            const QString reason = QStringLiteral("No organisation unit named \"%1\"").arg(unitName);
            logging::elog(QStringLiteral("Person not imported (record %1): %2").arg(index + 1).arg(reason));
            result.skipped.push_back({index, reason});
            continue;
        }
        record.insert(QStringLiteral("OrgUnitId"), unit->id());
        record.insert(QStringLiteral("OrgUnitName"), orEmpty(unit->name()));
        std::exception_ptr error;
        try {
            co_await persons.postPerson(record, tenantId);
        } catch (...) {
            error = std::current_exception();
        }
        // The screen may have been left meanwhile: the rows still go out (the repository belongs
        // to the application, not to this holder), as the vehicles import does.
        if (error) {
            const QString reason = userErrorText(error);
            logging::elog(QStringLiteral("Person not imported (record %1): %2").arg(index + 1).arg(errorText(error)));
            result.skipped.push_back({index, reason});
            continue;
        }
        ++result.created;
    }
    // Needed even when nothing was created: the state was set to PersonsLoading above, and this
    // load is what leads out of it.
    if (self)
        co_await self->reload();
    co_return result;
}

// Gives a copy reduced by dropdownUnit, so it stays valid when the state changes; nullopt when the
// id is unknown or no list is loaded.
std::optional<OrgUnit> PersonsCubit::loadedUnit(const QString &id) const
{
    if (const auto *loaded = as<PersonsLoaded>()) {
        for (const OrgUnit &unit : loaded->orgUnits) {
            if (unit.id() == id)
                return dropdownUnit(unit);
        }
    }
    return std::nullopt;
}

// The pointer leads into the current state and is valid only until the next one is published, so a
// caller must copy the person before anything is emitted or awaited.
const Person *PersonsCubit::loadedPerson(const QString &id) const
{
    if (const auto *loaded = as<PersonsLoaded>()) {
        for (const Person &person : loaded->persons) {
            if (person.id() == id)
                return &person;
        }
    }
    return nullptr;
}

QVariantList PersonsCubit::personsForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<PersonsLoaded>();
        return loaded ? recordMaps(loaded->persons, personForQml) : QVariantList();
    });
}

QVariantList PersonsCubit::orgUnitsForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<PersonsLoaded>();
        return loaded ? recordMaps(loaded->orgUnits, orgUnitForQml) : QVariantList();
    });
}

void PersonsCubit::startLoad()
{
    runGuarded(getDataFromApi(), source("getDataFromApi"));
}

void PersonsCubit::startFilter(const QString &query)
{
    runGuarded(filterPersonsByOrgUnits(query), source("filterPersonsByOrgUnits"));
}

ChangeRequest *PersonsCubit::startCreate(const QString &email, const QString &firstName, const QString &lastName,
                                         const QString &orgUnitId)
{
    const std::optional<OrgUnit> unit = loadedUnit(orgUnitId);
    if (!unit)
        return holders::answered({false, notLoadedErrorText()});
    return holders::track(create(email, firstName, lastName, *unit), source("createPerson"));
}

ChangeRequest *PersonsCubit::startUpdate(const QString &email, const QString &firstName, const QString &lastName,
                                         const QString &orgUnitId, const QString &personId)
{
    const Person *person = loadedPerson(personId);
    std::optional<OrgUnit> unit = loadedUnit(orgUnitId);
    // The person's own unit, when it is not (or no longer) among the loaded ones.
    if (!unit && person && person->orgUnitId() == orgUnitId)
        unit = person->orgUnitDropdownValue();
    if (!person || !unit)
        return holders::answered({false, notLoadedErrorText()});
    // Unit and person are copied into update's parameters at the call, so the pointer into the
    // state is not needed afterwards.
    return holders::track(update(email, firstName, lastName, *unit, *person), source("updatePerson"));
}

ChangeRequest *PersonsCubit::startImport(const QVariantList &records)
{
    // The body keeps the columns in the sheet's order, whatever order the map lists its keys in.
    static const QStringList columns{QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("Email"),
                                     QStringLiteral("OrgUnitId")};
    std::vector<json::Object> list = holders::recordsFromQml(records, columns);
    return holders::trackImport(holders::importCounts<&SkippedImportRow::index>(importPersons(std::move(list))),
                                source("importPersons"));
}
