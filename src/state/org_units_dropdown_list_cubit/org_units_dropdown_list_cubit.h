#pragma once

#include "state/cubit.h"
#include "state/org_units_dropdown_list_cubit/org_units_dropdown_list_state.h"

#include <QtQml/qqmlregistration.h>

// The person dialog's own small holder of its unit list; made when the dialog opens and gone when
// it closes. Nothing sets anything but a closed list, so its state never changes.
class OrgUnitsDropdownListCubit : public CubitBase,
                                  public Cubit<OrgUnitsDropdownListCubit, OrgUnitsDropdownListState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY stateChanged)

public:
    explicit OrgUnitsDropdownListCubit(QObject *parent = nullptr)
        : CubitBase(parent), Cubit(OrgUnitsDropdownListState{})
    {
    }

    bool isExpanded() const { return state().index() == 0 && std::get<0>(state()).isExpanded; }

    // Publishes the state with the list closed.
    Q_INVOKABLE void updateIsExpanded() { emitState(std::get<0>(state()).copyWith({.isExpanded = false})); }
};
