#include "state/holder_support/qml_holder_support.h"

namespace holders {

namespace {
RepositoryFinder g_finder = nullptr;
}

void setRepositoryFinder(RepositoryFinder finder)
{
    g_finder = finder;
}

RepositoryProvider *findRepositories(const QObject *object)
{
    return g_finder && object ? g_finder(object) : nullptr;
}

QString phaseName(std::size_t stateIndex)
{
    static const char *const names[] = {"initial", "loading", "loaded", "error"};
    return QString::fromLatin1(stateIndex < std::size(names) ? names[stateIndex] : names[0]);
}

} // namespace holders
