#include "state/drawer_cubit/drawer_cubit.h"

DrawerCubit::DrawerCubit(QObject *parent) : CubitBase(parent), Cubit(NotPinnedDrawer{}) {}

QString DrawerCubit::stateName() const
{
    return is<PinnedDrawer>() ? QStringLiteral("PinnedDrawer") : QStringLiteral("NotPinnedDrawer");
}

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
