#pragma once

#include "models/organisation.h"
#include "state/cases_cubit/cases_state.h"
#include "state/cubit.h"

#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class CasesRepository;
class TenantsRepository;

// Loads one case by its id for the case edit dialog; a fresh one is made for every card tap.
class CasesCubit : public Cubit<CasesInitial, CasesLoading, CaseByIdLoaded, CasesError> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the planning screen")
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded case while the state is CaseByIdLoaded.
    Q_PROPERTY(QVariant loadedCase READ loadedCaseValue NOTIFY stateChanged)

public:
    CasesCubit(CasesRepository &casesRepository, TenantsRepository &tenantsRepository, QObject *parent = nullptr);

    QCoro::Task<> getCaseById(qint64 id);

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    QString stateName() const;
    QVariant loadedCaseValue() const;

private:
    CasesRepository *m_casesRepository;
    TenantsRepository *m_tenantsRepository;
    std::optional<Tenant> m_tenant;
};
