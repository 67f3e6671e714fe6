#pragma once

#include <QString>
#include <QStringList>

#include <QEventLoop>

class QQmlEngine;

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

    // Console lines; the developer log ("vantrel.dev") is kept apart.
    QStringList lines() const;
    QStringList developerLines() const;
    // Lines that contain `part`, in order.
    QStringList linesContaining(const QString &part) const;
    bool contains(const QString &part) const { return !linesContaining(part).isEmpty(); }
    void clear();
};

// From the call on, every QML warning, script error (TypeError, ReferenceError, ...) and binding
// loop written on the main thread during a test function fails that test; the message still
// reaches the log. Called by the window tests' opener (a message handler over the test
// framework's) and by the Qt Quick Test entry point with its engine (whose warnings it follows:
// that framework installs its handler only when the first test case starts).
void failOnQmlWarnings(QQmlEngine *engine = nullptr);

// Waits (running the event loop) until `done` yields true or `ms` pass; returns the last answer.
bool waitFor(const std::function<bool()> &done, int ms = 10000);

// Runs the coroutine that `body` starts to its end in a nested event loop and rethrows what
// escaped it (QCoro::waitFor loses exceptions and then never returns).
void runToEnd(const std::function<QCoro::Task<>()> &body);

// Runs a coroutine to its end and returns its result or rethrows its exception.
template <typename T> T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    runToEnd([&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); });
    return std::move(*result);
}

inline void run(QCoro::Task<> task)
{
    runToEnd([&]() -> QCoro::Task<> { co_await std::move(task); });
}

} // namespace vtl::test
