/*
 * Carries the result of a running change to the request object that a view holds. track() and
 * trackImport() make the request, wrap the task in answerWhenDone() and run it guarded; when the
 * task ends, the wrapper queues the answer and finishNow() stores and signals it. answered() has
 * no task and queues its outcome directly.
 */
#include "state/holder_support/change_request.h"

#include "reporting/guarded.h"
#include "state/holder_support/working_tenant.h"

#include <QMetaObject>

#include <exception>
#include <optional>

void ChangeRequest::finishLater(holders::ChangeOutcome outcome)
{
    // The request is also the context object of the queued call, so Qt drops the call if the
    // request is destroyed first and the captured `this` is not used after that.
    QMetaObject::invokeMethod(
        this, [this, outcome] { finishNow(outcome.ok, outcome.errorText, 0, {}); }, Qt::QueuedConnection);
}

void ChangeRequest::finishImportLater(int created, QVariantList skipped)
{
    // Counts arrive only with success; an import that throws is answered through finishLater()
    // instead.
    QMetaObject::invokeMethod(
        this, [this, created, skipped] { finishNow(true, {}, created, skipped); }, Qt::QueuedConnection);
}

void ChangeRequest::finishNow(bool ok, QString errorText, int created, QVariantList skipped)
{
    // The first answer stands: a later one changes no field and emits nothing.
    if (!m_busy)
        return;
    m_busy = false;
    m_ok = ok;
    m_errorText = std::move(errorText);
    m_created = created;
    m_skipped = std::move(skipped);
    // Every property notifies through this one signal, so all the fields must be set before it.
    emit finished(m_ok);
}

namespace holders {

namespace {

// Awaits `work`, then answers `request` (when it is still there) with `answer(request, result)`.
// Work that escapes with an error still answers its view (busy would never end); the guard then
// reports the error.
template <typename T, typename Answer>
QCoro::Task<> answerWhenDone(QPointer<ChangeRequest> request, QCoro::Task<T> work, Answer answer)
{
    std::optional<T> result;
    std::exception_ptr escaped;
    try {
        result.emplace(co_await std::move(work));
    } catch (...) {
        escaped = std::current_exception();
    }
    // Tested after the await, since the view may have dropped the request while the work ran.
    if (request) {
        if (escaped)
            request->finishLater(ChangeOutcome{false, userErrorText(escaped)});
        else
            answer(*request, std::move(*result));
    }
    if (escaped)
        std::rethrow_exception(escaped);
}

} // namespace

ChangeRequest *track(QCoro::Task<ChangeOutcome> change, const QString &source)
{
    auto *request = new ChangeRequest;
    runGuarded(
        answerWhenDone(QPointer<ChangeRequest>(request), std::move(change),
                       [](ChangeRequest &r, ChangeOutcome outcome) { r.finishLater(std::move(outcome)); }),
        source);
    return request;
}

ChangeRequest *trackImport(QCoro::Task<ImportCounts> import, const QString &source)
{
    auto *request = new ChangeRequest;
    runGuarded(answerWhenDone(QPointer<ChangeRequest>(request), std::move(import),
                              [](ChangeRequest &r, ImportCounts counts) {
                                  r.finishImportLater(counts.created, std::move(counts.skipped));
                              }),
               source);
    return request;
}

ChangeRequest *answered(ChangeOutcome outcome)
{
    auto *request = new ChangeRequest;
    request->finishLater(std::move(outcome));
    return request;
}

} // namespace holders
