#pragma once

// A change started from a view, as the view waits for it: busy until the holder's answer, then
// ok or the user's text of its failure. A holder's start function returns a new one per change;
// the view keeps it (JavaScript owns it) and binds to it, so two dialogs never mistake each
// other's answers, and a view that drops it, or is gone, is simply not told.

#include "state/holder_support/operations.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class ChangeRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("returned by a state holder's start functions")
    Q_PROPERTY(bool busy READ busy NOTIFY finished)
    Q_PROPERTY(bool ok READ ok NOTIFY finished)
    Q_PROPERTY(QString errorText READ errorText NOTIFY finished)
    // An import's counts: the rows created, and the rows left out as {index, reason}.
    Q_PROPERTY(int created READ created NOTIFY finished)
    Q_PROPERTY(QVariantList skipped READ skipped NOTIFY finished)
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    bool ok() const { return m_ok; }
    QString errorText() const { return m_errorText; }
    int created() const { return m_created; }
    QVariantList skipped() const { return m_skipped; }

    // Publishes the outcome once the call that returned this request is over, so that a view that
    // connects right after the call still hears it. Nothing happens when the request is gone.
    void finishLater(holders::ChangeOutcome outcome);
    void finishImportLater(int created, QVariantList skipped);

signals:
    void finished(bool ok);

private:
    void finishNow(bool ok, QString errorText, int created, QVariantList skipped);

    bool m_busy = true;
    bool m_ok = false;
    QString m_errorText;
    int m_created = 0;
    QVariantList m_skipped;
};

namespace holders {

// A request for a change already started (tasks start at once): it runs to its end in the guarded
// context under `source` and then answers the request.
ChangeRequest *track(QCoro::Task<ChangeOutcome> change, const QString &source);

// A request that ends at once with `outcome` (a change refused before anything was sent).
ChangeRequest *answered(ChangeOutcome outcome);

// An import's counts as a view reads them: the rows created, and the rows left out as
// {index, reason}.
struct ImportCounts {
    int created = 0;
    QVariantList skipped;
};

// The same as track() for an import, which answers with its counts.
ChangeRequest *trackImport(QCoro::Task<ImportCounts> import, const QString &source);

// A holder's import result (`created`, and `skipped` rows with a `reason` and the row's number in
// the member `Index`) as the counts a view reads.
template <auto Index, typename Result> QCoro::Task<ImportCounts> importCounts(QCoro::Task<Result> import)
{
    const Result result = co_await std::move(import);
    ImportCounts counts{result.created, {}};
    for (const auto &row : result.skipped)
        counts.skipped.append(
            QVariantMap{{QStringLiteral("index"), row.*Index}, {QStringLiteral("reason"), row.reason}});
    co_return counts;
}

} // namespace holders
