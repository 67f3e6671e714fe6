#pragma once

#include "models/organisation.h"
#include "state/cases_type_cubit/cases_type_state.h"
#include "state/cubit.h"
#include "state/holder_support/change_request.h"
#include "state/holder_support/qml_holder_support.h"

#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class CasesTypeRepository;
class RepositoryProvider;
class TenantsRepository;

// The case types of the working tenant: loads them, creates, renames and deletes case types. Each
// change shows the loading state while it is sent and then reloads the list. A failed create or
// rename answers false and shows the list as it was (the dialog that asked keeps its text); a
// failed load or delete ends in the error state. Used from C++ and QML as PoolsCubit is.
class CasesTypeCubit
    : public CubitBase,
      public Cubit<CasesTypeCubit, CasesTypeInitial, CasesTypeLoading, CasesTypeLoaded, CasesTypeError>,
      public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded case types as {id, name, tenantId}; empty in the other states.
    Q_PROPERTY(QVariantList caseTypes READ caseTypesForQml NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    using ChangeOutcome = holders::ChangeOutcome;

    // Both are needed.
    struct Repositories {
        CasesTypeRepository *casesTypeRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return casesTypeRepository && tenantsRepository; }
    };

    explicit CasesTypeCubit(QObject *parent = nullptr);
    explicit CasesTypeCubit(Repositories repositories, QObject *parent = nullptr);
    CasesTypeCubit(CasesTypeRepository &casesTypeRepository, TenantsRepository &tenantsRepository,
                   QObject *parent = nullptr)
        : CasesTypeCubit(Repositories{&casesTypeRepository, &tenantsRepository}, parent)
    {
    }

    QCoro::Task<> getDataFromApi();
    // A new case type with id 0 and no availability.
    QCoro::Task<bool> createCaseType(QString name);
    // `caseType` already carries its new name; its availability goes back as it was read.
    QCoro::Task<bool> updateCaseType(CaseType caseType);
    QCoro::Task<> deleteCaseType(qint64 id);

    QCoro::Task<ChangeOutcome> create(QString name);
    QCoro::Task<ChangeOutcome> update(CaseType caseType);
    QCoro::Task<ChangeOutcome> remove(qint64 id);

    const std::optional<Tenant> &tenant() const { return m_tenant; }

    QVariantList caseTypesForQml() const;
    QString errorText() const;

    Q_INVOKABLE void startGetDataFromApi();
    // Each returns a new request for that change, owned by the caller.
    Q_INVOKABLE ChangeRequest *startCreateCaseType(const QString &name);
    // Renames the loaded case type of that id.
    Q_INVOKABLE ChangeRequest *startUpdateCaseType(qint64 caseTypeId, const QString &name);
    Q_INVOKABLE ChangeRequest *startDeleteCaseType(qint64 caseTypeId);

    void classBegin() override {}
    void componentComplete() override;

private:
    friend Cubit;
    // A change shown as loading; on failure the list shown before comes back.
    QCoro::Task<ChangeOutcome> changeShowingLoading(QCoro::Task<> request);
    // Failed loads are printed on the console.
    void loadFailed(std::exception_ptr error);

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
};
