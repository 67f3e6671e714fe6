#pragma once

#include "state/cubit.h"
#include "state/teams_cubit/teams_state.h"

#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class TeamsRepository;
class RepositoryProvider;
class TenantsRepository;

class TeamsCubit;
using TeamsCubitBase = Cubit<TeamsCubit, TeamsInitial, TeamsLoading, TeamsLoaded, TeamsError>;

// The working tenant's teams, offered as the assignees of vehicle bookings. The planning screen
// and its assignment dialog each make one and load it at once.
//
// From C++: TeamsCubit(teams, tenants), then co_await getDataFromApi(). From QML: TeamsCubit {}
// finds the repositories in its window's tree; startLoad() runs the load.
class TeamsCubit : public CubitBase, public TeamsCubitBase, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // While loaded: {id, name, description, tenantId} per team, in the order of the answer.
    Q_PROPERTY(QVariantList teams READ teamsForQml NOTIFY stateChanged)

public:
    // Both are needed.
    struct Repositories {
        TeamsRepository *teamsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return teamsRepository && tenantsRepository; }
    };

    explicit TeamsCubit(QObject *parent = nullptr);
    explicit TeamsCubit(Repositories repositories, QObject *parent = nullptr);
    TeamsCubit(TeamsRepository &teamsRepository, TenantsRepository &tenantsRepository, QObject *parent = nullptr)
        : TeamsCubit(Repositories{&teamsRepository, &tenantsRepository}, parent)
    {
    }

    // Completes when the load is over; never fails (a failure ends in TeamsError, unprinted).
    QCoro::Task<> getDataFromApi();

    const std::optional<Tenant> &tenant() const { return m_tenant; }

    QVariantList teamsForQml() const;

    Q_INVOKABLE void startLoad();

    void classBegin() override {}
    void componentComplete() override;

private:
    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
};
