/*
 * Publishes a page's search field placeholder and passes search requests on as states. The
 * placeholder is chosen from the route path, either in the constructor that takes a path or once
 * QML has set the properties. After that, notifySearch and searchExecuted move the state on, and
 * the getters read whichever state is current.
 */
#include "state/general_search_cubit/general_search_cubit.h"

#include "i18n/my_localization.h"

GeneralSearchCubit::GeneralSearchCubit(QObject *parent) : CubitBase(parent), Cubit(GeneralSearchInit{}) {}

// Marks the object complete at once, so the path given here can no longer be changed through
// setCurrentPath.
GeneralSearchCubit::GeneralSearchCubit(const QString &currentPath, QObject *parent)
    : CubitBase(parent), Cubit(GeneralSearchInit{}), m_currentPath(currentPath), m_complete(true)
{
    publishPlaceholder();
}

void GeneralSearchCubit::setCurrentPath(const QString &path)
{
    // The path is that of the page the holder was made for; later changes are not followed.
    if (m_complete || path == m_currentPath)
        return;
    m_currentPath = path;
    emit currentPathChanged();
}

void GeneralSearchCubit::componentComplete()
{
    // From here on setCurrentPath ignores new paths, so the placeholder published next matches
    // currentPath for good.
    m_complete = true;
    publishPlaceholder();
}

void GeneralSearchCubit::publishPlaceholder()
{
    emitState(GeneralSearchChangedPlaceholder{placeholderFor(m_currentPath)});
}

QString GeneralSearchCubit::placeholderFor(const QString &path)
{
    if (path == QLatin1String("/home"))
        return MyLocalization::searchFieldDashboardLabel();
    if (path == QLatin1String("/hierarchy"))
        return MyLocalization::searchFieldHierarchyLabel();
    if (path == QLatin1String("/persons"))
        return MyLocalization::searchFieldPersonsLabel();
    if (path == QLatin1String("/pools"))
        return MyLocalization::searchFieldPoolsLabel();
    if (path == QLatin1String("/vehicles"))
        return MyLocalization::searchFieldVehiclesLabel();
    if (path == QLatin1String("/vehicletypes"))
        return MyLocalization::searchFieldVehicleTypesLabel();
    if (path == QLatin1String("/vehicleslist") || path == QLatin1String("/vehiclestatus"))
        return MyLocalization::searchFieldVehicleListLabel();
    // A path such as "/home/" ends here too, as the comparison is exact; the placeholder state is
    // still published, with an empty text.
    return QString();
}

QString GeneralSearchCubit::placeholder() const
{
    const auto *state = as<GeneralSearchChangedPlaceholder>();
    return state ? state->placeholder : QString();
}

QString GeneralSearchCubit::text() const
{
    const auto *state = as<GeneralSearchMakeSearch>();
    return state ? state->text : QString();
}

void GeneralSearchCubit::notifySearch(const QString &text)
{
    emitState(GeneralSearchMakeSearch{text});
}

// Leaves the request state, so text() is empty again until the next notifySearch.
void GeneralSearchCubit::searchExecuted()
{
    emitState(GeneralSearchExecuted{});
}
