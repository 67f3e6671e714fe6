#pragma once

#include "json/json.h"
#include "state/cubit.h"
#include "state/holder_support/change_request.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/persons_cubit/persons_state.h"

#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class OrgUnitsRepository;
class RepositoryProvider;
class PersonsRepository;
class TenantsRepository;

class PersonsCubit;
using PersonsCubitBase = Cubit<PersonsCubit, PersonsInitial, PersonsLoading, PersonsLoaded, PersonsError>;

// The working tenant's persons with its units as a flat list: load, filter by units, create,
// update and import. Made by the persons screen and by the case dialog; lives as long as the view
// that made it.
//
// From C++: PersonsCubit(orgUnits, persons, tenants), then co_await getDataFromApi(). From QML:
// PersonsCubit {} finds the repositories in its window's tree; the start... functions run an
// operation, and creates, updates and imports return their own ChangeRequest, which the dialog
// that started one keeps and waits on (a dialog that is gone, or drops it, is not told).
//
// The unit filter last asked for stays in force: the reloads after a create or an import apply
// it again, so the list keeps matching the chips the screen shows.
class PersonsCubit : public CubitBase, public PersonsCubitBase, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // While loaded: one map per person ({id, firstName, lastName, email, orgUnitId, orgUnitName,
    // tenantId}, absent texts as ""), in the loaded order; else empty.
    Q_PROPERTY(QVariantList persons READ personsForQml NOTIFY stateChanged)
    // While loaded: the units as the dropdown and the chips offer them ({id, name, tenantId}).
    Q_PROPERTY(QVariantList orgUnits READ orgUnitsForQml NOTIFY stateChanged)

public:
    // For QML: the repositories are looked up in the window's dependency tree.
    // All are needed.
    struct Repositories {
        OrgUnitsRepository *orgUnitsRepository = nullptr;
        PersonsRepository *personsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return orgUnitsRepository && personsRepository && tenantsRepository; }
    };

    explicit PersonsCubit(QObject *parent = nullptr);
    explicit PersonsCubit(Repositories repositories, QObject *parent = nullptr);
    PersonsCubit(OrgUnitsRepository &orgUnitsRepository, PersonsRepository &personsRepository,
                 TenantsRepository &tenantsRepository, QObject *parent = nullptr)
        : PersonsCubit(Repositories{&orgUnitsRepository, &personsRepository, &tenantsRepository}, parent)
    {
    }

    QVariantList personsForQml() const;
    QVariantList orgUnitsForQml() const;

    // The working tenant of the last load; none before the first.
    const std::optional<Tenant> &tenant() const { return m_tenant; }
    // The query of the last filter; none before the first.
    const std::optional<QString> &filter() const { return m_filter; }

    // Completes when the load is over; never fails (a failure ends in PersonsError).
    QCoro::Task<> getDataFromApi();
    QCoro::Task<> filterPersonsByOrgUnits(QString query);
    // True when the person was sent and the list reloaded; false, with nothing sent, when not
    // loaded, and false when the service refused it (the state stays).
    QCoro::Task<bool> createPerson(QString email, QString firstName, QString lastName, OrgUnit orgUnit);
    // True when the service accepted the change; the loaded list then shows it without a reload.
    QCoro::Task<bool> updatePerson(QString email, QString firstName, QString lastName, OrgUnit orgUnit,
                                   Person person);
    // Sends the records one after the other (each a text map with "FirstName", "LastName",
    // "Email" and "OrgUnitId", the last naming the unit), then reloads. A record whose unit is not
    // a loaded one, or that the service refuses, is skipped with its reason. When this holder goes
    // (the screen is left) the remaining records are still sent; only the reload is left out.
    QCoro::Task<PersonsImportResult> importPersons(std::vector<json::Object> records);

    // The same two changes with the user's text of a failure.
    QCoro::Task<holders::ChangeOutcome> create(QString email, QString firstName, QString lastName, OrgUnit orgUnit);
    QCoro::Task<holders::ChangeOutcome> update(QString email, QString firstName, QString lastName, OrgUnit orgUnit,
                                               Person person);

    // For the views. Create, update and import each return a new request for that change, owned
    // by the caller.
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void startFilter(const QString &query);
    Q_INVOKABLE ChangeRequest *startCreate(const QString &email, const QString &firstName, const QString &lastName,
                                           const QString &orgUnitId);
    Q_INVOKABLE ChangeRequest *startUpdate(const QString &email, const QString &firstName, const QString &lastName,
                                           const QString &orgUnitId, const QString &personId);
    // records: a list of maps of texts as the spreadsheet import reads them. The request's
    // skipped is a list of {index, reason}.
    Q_INVOKABLE ChangeRequest *startImport(const QVariantList &records);

    void classBegin() override {}
    void componentComplete() override;

private:
    friend PersonsCubitBase;
    // The tenant, its units and its persons: those of the last filter when there was one.
    QCoro::Task<> loadLists(const char *operation);
    // Failed loads are printed on the console.
    void loadFailed(std::exception_ptr error);
    // getDataFromApi's load again, with the last filter still applied.
    QCoro::Task<> reload();
    std::optional<OrgUnit> loadedUnit(const QString &id) const;
    const Person *loadedPerson(const QString &id) const;

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
    // The query of the last filter; none until the user filters.
    std::optional<QString> m_filter;
};
