/*
 * Sets m_isPinned before publishing, so that listeners of stateChanged already read the new value.
 */
#include "state/drawer_cubit/drawer_cubit.h"

DrawerCubit::DrawerCubit(QObject *parent) : CubitBase(parent), Cubit(NotPinnedDrawer{}) {}

void DrawerCubit::pinDrawer()
{
    m_isPinned = true;
    emitState(PinnedDrawer{});
}

void DrawerCubit::unPinDrawer()
{
    m_isPinned = false;
    emitState(NotPinnedDrawer{});
}
