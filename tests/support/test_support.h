#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

} // namespace vtl::test
