#include "state/holder_support/change_request.h"

#include "reporting/guarded.h"
#include "state/holder_support/working_tenant.h"

#include <QMetaObject>

#include <exception>

void ChangeRequest::finishLater(holders::ChangeOutcome outcome)
{
    QMetaObject::invokeMethod(
        this, [this, outcome] { finishNow(outcome.ok, outcome.errorText, 0, {}); }, Qt::QueuedConnection);
}

void ChangeRequest::finishImportLater(int created, QVariantList skipped)
{
    QMetaObject::invokeMethod(
        this, [this, created, skipped] { finishNow(true, {}, created, skipped); }, Qt::QueuedConnection);
}

void ChangeRequest::finishNow(bool ok, QString errorText, int created, QVariantList skipped)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_ok = ok;
    m_errorText = std::move(errorText);
    m_created = created;
    m_skipped = std::move(skipped);
    emit finished(m_ok);
}

namespace holders {

ChangeRequest *track(QCoro::Task<ChangeOutcome> change, const QString &source)
{
    auto *request = new ChangeRequest;
    runGuarded(
        [](QPointer<ChangeRequest> request, QCoro::Task<ChangeOutcome> change) -> QCoro::Task<> {
            // A change that escapes with an error still answers its view (busy would never end);
            // the guard then reports the error.
            ChangeOutcome outcome;
            std::exception_ptr escaped;
            try {
                outcome = co_await std::move(change);
            } catch (...) {
                escaped = std::current_exception();
                outcome = {false, userErrorText(escaped)};
            }
            if (request)
                request->finishLater(outcome);
            if (escaped)
                std::rethrow_exception(escaped);
        }(QPointer<ChangeRequest>(request), std::move(change)),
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
