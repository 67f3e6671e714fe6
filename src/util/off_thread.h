#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>

// Runs `work` on the shared thread pool and gives its result as a future, which a coroutine
// awaits without blocking the window (QCoro resumes it on the thread that awaited). An exception
// thrown by `work` is carried over and rethrown where the future's result is taken.
//
// `work` must own everything it reads: it runs while the caller goes on.
template <typename Work> auto runOffThread(Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                promise->addResult(work());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// Runs `work` on the shared pool and hands its result over by moving it: awaiting the future
// itself copies the result on the awaiting thread (a large list: a stall of the window), and the
// future's own copy is freed there too.
template <typename Work> auto takeOffThread(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    QFuture<std::shared_ptr<Result>> future =
        runOffThread([work = std::move(work)]() mutable { return std::make_shared<Result>(work()); });
    std::shared_ptr<Result> held = co_await future;
    Result result = std::move(*held);
    co_return result;
}

// A deleter for large values: when the last reference goes on the application's thread, the value
// is freed on the shared pool, so that freeing a few hundred thousand records does not hold up the
// window. Elsewhere, and once the application is gone, it is freed at once.
struct DeleteOffThread {
    template <typename T> void operator()(T *value) const
    {
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            QThreadPool::globalInstance()->start([value] { delete value; });
        else
            delete value;
    }
};

// The same value shared as before, but its last reference, wherever it goes, frees it on the
// shared pool (see DeleteOffThread): for a large value made elsewhere, e.g. a parsed document.
template <typename T> std::shared_ptr<T> releasedOffThread(std::shared_ptr<T> value)
{
    T *raw = value.get();
    auto *held = new std::shared_ptr<T>(std::move(value));
    return std::shared_ptr<T>(raw, [held](T *) { DeleteOffThread{}(held); });
}
