/*
 * Gives holders made from QML their window's repositories through an installed function, with null
 * as the answer until setRepositoryFinder() has run, and turns a view's record maps into JSON
 * objects of texts.
 */
#include "state/holder_support/qml_holder_support.h"

#include <QVariantMap>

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

} // namespace holders

std::vector<json::Object> holders::recordsFromQml(const QVariantList &records, const QStringList &columns)
{
    std::vector<json::Object> list;
    list.reserve(size_t(records.size()));
    for (const QVariant &any : records) {
        const QVariantMap map = any.toMap();
        json::Object record;
        // A QVariantMap iterates in key order, so the columns are looked up one by one: columns
        // Name, Code and a map of Code, Extra, Name insert Name, Code, Extra. A column the map
        // lacks is left out, not written empty.
        for (const QString &column : columns) {
            if (map.contains(column))
                record.insert(column, map.value(column).toString());
        }
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!columns.contains(it.key()))
                record.insert(it.key(), it.value().toString());
        }
        list.push_back(std::move(record));
    }
    return list;
}
