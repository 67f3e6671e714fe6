#include "test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTest>

#include <functional>

namespace vtl::test {
namespace {

struct Recorder {
    QMutex mutex;
    QStringList lines;          // console
    QStringList developerLines; // the developer log category
    QtMessageHandler previous = nullptr;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Recorder &r = recorder();
    QtMessageHandler previous;
    {
        QMutexLocker lock(&r.mutex);
        if (context.category && qstrcmp(context.category, "vantrel.dev") == 0)
            r.developerLines.append(message);
        else
            r.lines.append(message);
        previous = r.previous;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

// The test framework installs its own handler when the tests start, so the capture installs
// itself on top of it and hands every message on.
LogCapture::LogCapture()
{
    QMutexLocker lock(&recorder().mutex);
    recorder().lines.clear();
    recorder().developerLines.clear();
    recorder().previous = qInstallMessageHandler(record);
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&recorder().mutex);
    qInstallMessageHandler(recorder().previous);
    recorder().previous = nullptr;
    recorder().lines.clear();
    recorder().developerLines.clear();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&recorder().mutex);
    return recorder().lines;
}

QStringList LogCapture::developerLines() const
{
    QMutexLocker lock(&recorder().mutex);
    return recorder().developerLines;
}

QStringList LogCapture::linesContaining(const QString &part) const
{
    QStringList found;
    for (const QString &line : lines())
        if (line.contains(part))
            found.append(line);
    return found;
}

void LogCapture::clear()
{
    QMutexLocker lock(&recorder().mutex);
    recorder().lines.clear();
    recorder().developerLines.clear();
}

void runToEnd(const std::function<QCoro::Task<>()> &body)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto guarded = [&]() -> QCoro::Task<> {
        try {
            co_await body();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = guarded();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(1);
    }
    return true;
}

} // namespace vtl::test
