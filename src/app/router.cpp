/*
 * Maps path strings to page titles and page stacks through one fixed table, and keeps the history
 * whose last entry is the current path. A request passes through resolve(), which applies the
 * not-found rule and the sign-in guards, and then setCurrent(), which changes the history and
 * signals. back() and setAuthenticated() run the same guards again, because an entry that was
 * allowed when it was recorded may not be allowed now.
 */
#include "app/router.h"

#include "i18n/my_localization.h"

#include <algorithm>

namespace {

struct Route {
    const char *path;
    // A function rather than a text, so titleOf() gets the title by calling it each time.
    QString (*title)();
};

QString poolsTitle() { return QStringLiteral("Pools"); }
QString vehicleStatusTitle() { return QStringLiteral("Vehicle-Status"); }

const Route routes[] = {
    {"/", &MyLocalization::unauthenticated},
    {"/home", &MyLocalization::home},
    {"/vehicles", &MyLocalization::vehiclesText},
    {"/vehicleslist", &MyLocalization::vehiclesListText},
    {"/vehicletypes", &MyLocalization::vehiclesTypesText},
    {"/casetypes", &MyLocalization::caseTypesText},
    {"/not-found", &MyLocalization::notFound},
    {"/persons", &MyLocalization::persons},
    {"/hierarchy", &MyLocalization::myCompany},
    {"/pools", &poolsTitle},
    {"/vehiclestatus", &vehicleStatusTitle},
};

const Route *findRoute(const QString &path)
{
    // Whole-path comparison: "/home/" and "/home/x" find nothing here, although pageStackOf()
    // still puts "/home" beneath both.
    for (const Route &route : routes) {
        if (path == QLatin1String(route.path))
            return &route;
    }
    return nullptr;
}

QStringList segments(const QString &path)
{
    // Empty parts are dropped, so "/" has no segments and counts as a prefix of every path.
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

// The history starts with one entry and must never become empty, since path() reads its last
// element unchecked; back() keeps this by refusing to remove the only entry.
Router::Router(QObject *parent) : QObject(parent), m_history{QStringLiteral("/")} {}

QStringList Router::routePaths()
{
    QStringList paths;
    for (const Route &route : routes)
        paths.append(QString::fromLatin1(route.path));
    return paths;
}

bool Router::hasRoute(const QString &path)
{
    return findRoute(path) != nullptr;
}

QString Router::titleOf(const QString &path)
{
    const Route *route = findRoute(path);
    return route ? route->title() : QString();
}

bool Router::showsFrame(const QString &path)
{
    return path != QLatin1String("/");
}

QStringList Router::pageStackOf(const QString &path)
{
    const QStringList wanted = segments(path);
    QList<QStringList> matches;
    for (const Route &route : routes) {
        const QStringList own = segments(QString::fromLatin1(route.path));
        // Compares whole segments, not characters: "/vehicleslist" does not get "/vehicles"
        // beneath it. For "/home/x" the matches are [] and ["home"], which become "/" and "/home".
        if (own.size() <= wanted.size() && wanted.mid(0, own.size()) == own)
            matches.append(own);
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const QStringList &a, const QStringList &b) { return a.size() < b.size(); });
    QStringList stack;
    for (const QStringList &match : matches)
        stack.append(u'/' + match.join(u'/'));
    return stack;
}

QStringList Router::upperPages() const
{
    QStringList pages = pageStack();
    pages.removeAll(QStringLiteral("/"));
    return pages;
}

QString Router::resolve(QString path) const
{
    // Each guard's target is guarded too; the two guards cannot send a path back and forth, the
    // bound only keeps a future route table honest.
    for (int round = 0; round < 8; ++round) {
        if (!hasRoute(path))
            path = QStringLiteral("/not-found");
        if (path == QLatin1String("/") && m_authenticated)
            path = QStringLiteral("/home");
        else if ((path == QLatin1String("/home") || path == QLatin1String("/persons")) && !m_authenticated)
            path = QStringLiteral("/");
        else
            break;
    }
    return path;
}

void Router::setCurrent(const QString &path, bool replace)
{
    // Asking for the page already shown adds no duplicate entry and emits nothing.
    if (path == this->path())
        return;
    if (replace)
        m_history.last() = path;
    else
        m_history.append(path);
    emit pathChanged();
}

void Router::navigate(const QString &path)
{
    const QString target = resolve(path);
    // A redirected request lands in the entry it would have made.
    setCurrent(target, false);
}

bool Router::back()
{
    if (m_history.size() < 2)
        return false;
    m_history.removeLast();
    // With ["/home", "/vehicles"] and the user signed out meanwhile, going back finds "/home",
    // which now resolves to "/"; the entry is rewritten so that history and page agree.
    const QString target = resolve(m_history.last());
    if (target != m_history.last())
        m_history.last() = target;
    emit pathChanged();
    return true;
}

void Router::setAuthenticated(bool authenticated)
{
    if (authenticated == m_authenticated)
        return;
    // Must be stored before resolve() runs, because the guards read it. Handlers of
    // authenticatedChanged see the new flag while the path is still the old one.
    m_authenticated = authenticated;
    emit authenticatedChanged();
    // Replacing means that signing in on "/" turns that entry into "/home", so back() does not
    // lead to "/" again.
    setCurrent(resolve(path()), true);
}
