#pragma once

#include <QString>
#include <QStringList>

#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vtl::test {

// Records the messages (console lines and developer log alike) written while it lives. Every
// test binary also writes its whole log to $VANTREL_TEST_OUTPUT/logs (see tests/CMakeLists.txt)
// for the run-wide check that no secret ever reaches a log.
class LogCapture {
public:
    LogCapture();   // starts with an empty record
    ~LogCapture();

    QStringList lines() const;
    // Lines that contain `part`, in order.
    QStringList linesContaining(const QString &part) const;
    bool contains(const QString &part) const { return !linesContaining(part).isEmpty(); }
    void clear();
};

// Waits (running the event loop) until `done` yields true or `ms` pass; returns the last answer.
bool waitFor(const std::function<bool()> &done, int ms = 10000);

// Runs a coroutine to its end in a nested event loop and returns its result or rethrows its
// exception (QCoro::waitFor loses exceptions and then never returns).
template <typename T> T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto body = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void run(QCoro::Task<> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto body = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

} // namespace vtl::test
