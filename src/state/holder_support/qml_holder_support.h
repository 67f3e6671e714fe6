#pragma once

// What a state holder made from QML needs: the dependency tree of the window it is shown in, and
// the records a view hands over.

#include "json/json.h"
#include "state/holder_support/operations.h"
#include "state/holder_support/working_tenant.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class QObject;
class RepositoryProvider;

namespace holders {

using RepositoryFinder = RepositoryProvider *(*)(const QObject *object);

// The root view installs how an object finds the tree of its window (MyApp::of(...)->repositories()).
void setRepositoryFinder(RepositoryFinder finder);
// The tree of the window that `object` (or an item above it) is shown in; null when there is none.
RepositoryProvider *findRepositories(const QObject *object);

// Records handed over from a view (maps of texts) as text objects: the `columns` first, in that
// order (the request bodies keep the sheet's column order), then any other keys.
std::vector<json::Object> recordsFromQml(const QVariantList &records, const QStringList &columns);

} // namespace holders
