#pragma once

#include "models/organisation.h"
#include "state/cases_cubit/cases_state.h"
#include "state/cubit.h"

#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class CasesRepository;
class RepositoryProvider;
class TenantsRepository;

// Loads one case by its id for the case edit dialog; a fresh one is made for every card tap.
// From QML: CasesCubit {} finds the repositories in its window's tree; startGetCaseById(id) loads.
class CasesCubit : public CubitBase,
                   public Cubit<CasesCubit, CasesInitial, CasesLoading, CaseByIdLoaded, CasesError>,
                   public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded case while the state is CaseByIdLoaded.
    Q_PROPERTY(QVariant loadedCase READ loadedCaseValue NOTIFY stateChanged)

public:
    // Both are needed.
    struct Repositories {
        CasesRepository *casesRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return casesRepository && tenantsRepository; }
    };

    explicit CasesCubit(QObject *parent = nullptr);
    explicit CasesCubit(Repositories repositories, QObject *parent = nullptr);
    CasesCubit(CasesRepository &casesRepository, TenantsRepository &tenantsRepository, QObject *parent = nullptr)
        : CasesCubit(Repositories{&casesRepository, &tenantsRepository}, parent)
    {
    }

    void classBegin() override {}
    void componentComplete() override;

    QCoro::Task<> getCaseById(qint64 id);

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    QVariant loadedCaseValue() const;

    Q_INVOKABLE void startGetCaseById(qint64 id);

private:
    friend Cubit;
    // Failed loads are printed on the console.
    void loadFailed(std::exception_ptr error);

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
};
