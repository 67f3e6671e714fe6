#pragma once

#include "state/cubit.h"
#include "state/drawer_cubit/drawer_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// Whether the navigation drawer lies in the page (pinned) or opens over it. One for the whole
// run, so the choice carries over from page to page; logout does not reset it.
class DrawerCubit : public CubitBase, public Cubit<DrawerCubit, NotPinnedDrawer, PinnedDrawer> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dependency tree")
    Q_PROPERTY(bool isPinned READ isPinned NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)

public:
    explicit DrawerCubit(QObject *parent = nullptr);

    bool isPinned() const { return m_isPinned; }

    Q_INVOKABLE void pinDrawer();
    Q_INVOKABLE void unPinDrawer();

private:
    bool m_isPinned = false;
};
