#include "reporting/guarded.h"

#include "reporting/util.h"

QCoro::Task<> guarded(QCoro::Task<> task, QString source)
{
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    // A C++ exception carries no stack trace of its own.
    if (error)
        co_await Util::captureError(error, QString(), source);
}

void runGuarded(QCoro::Task<> task, QString source)
{
    // Dropping the outer task is fine: QCoro keeps a running coroutine alive until it ends.
    guarded(std::move(task), std::move(source));
}
