#pragma once

// What a state holder made from QML needs: the dependency tree of the window it is shown in, and
// the phase name that the views switch on.

#include "json/json.h"
#include "reporting/guarded.h"
#include "state/holder_support/operations.h"
#include "state/holder_support/working_tenant.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <cstddef>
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

// The outcome of a change that failed with `error`. A change whose connection was lost may have
// been carried out all the same: the holder (when it is still there) loads its list again first
// with `reload(holder)`, so that the screen shows what the service now holds.
template <typename Holder, typename Reload>
QCoro::Task<ChangeOutcome> changeFailed(QPointer<Holder> self, std::exception_ptr error, Reload reload)
{
    if (self && changeMayHaveBeenApplied(error)) {
        QCoro::Task<> reloading = reload(*self);
        co_await std::move(reloading);
    }
    co_return ChangeOutcome{false, userErrorText(error)};
}

// The same for a holder that reloads with its getDataFromApi().
template <typename Holder> QCoro::Task<ChangeOutcome> changeFailed(QPointer<Holder> self, std::exception_ptr error)
{
    return changeFailed(self, error, [](Holder &holder) { return holder.getDataFromApi(); });
}

// Hands an outcome to the views through the holder's changeFinished(ticket, ok, errorText), after
// the call that started the change has returned the ticket; nothing when the holder is gone.
template <typename Holder> void finishLater(QPointer<Holder> self, int ticket, ChangeOutcome outcome)
{
    if (!self)
        return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, ticket, outcome] {
            if (self)
                emit self->changeFinished(ticket, outcome.ok, outcome.errorText);
        },
        Qt::QueuedConnection);
}

// Runs a change that the holder has started (tasks start at once) to its end in the guarded
// context and reports it under `ticket`.
template <typename Holder>
int reportChange(Holder *holder, int ticket, QCoro::Task<ChangeOutcome> change, const QString &source)
{
    runGuarded(
        [](QPointer<Holder> self, QCoro::Task<ChangeOutcome> change, int ticket) -> QCoro::Task<> {
            const ChangeOutcome outcome = co_await std::move(change);
            finishLater(self, ticket, outcome);
        }(QPointer<Holder>(holder), std::move(change), ticket),
        source);
    return ticket;
}

} // namespace holders
