/*
 * Gives tests a record of log messages, failures for QML faults and ways to run asynchronous code
 * to its end. Both message handlers pass each message to the handler they replaced, so they can be
 * stacked on the test framework's own. The captured lines live in one process-wide record behind a
 * mutex, because messages can come from other threads. The coroutine helper and the polling helper
 * keep events flowing while the caller waits.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QThread>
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
    // Copied under the lock but called after it is released, so that other threads can record
    // while the earlier handler writes.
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

QtMessageHandler qmlFaultPrevious = nullptr;

bool isQmlFault(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // console.log output carries a QML or JS category too, so the severity is checked first and
    // plain debug or info lines do not fail a test.
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    // Catches faults logged under another category by their text: "Main.qml:12: ..." matches
    // through ".qml:" followed by digits.
    static const QRegularExpression qmlText(
        QStringLiteral("\\.qml:\\d+|\\.js:\\d+|TypeError|ReferenceError|SyntaxError|RangeError|Binding loop"));
    return qmlText.match(message).hasMatch();
}

// Fails the running test function, if there is one on this thread.
void failTest(const QString &message, const char *file, int line)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()
        || !QTest::currentTestFunction())
        return;
    const QByteArray text = "QML warning or script error: " + message.toUtf8();
    QTest::qFail(text.constData(), file ? file : __FILE__, file ? line : __LINE__);
}

void failOnQmlFault(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Null until qInstallMessageHandler has returned and its result is stored; a message from
    // another thread can arrive in between.
    if (qmlFaultPrevious)
        qmlFaultPrevious(type, context, message);
    if (isQmlFault(type, context, message))
        failTest(message, context.file, context.line);
}

} // namespace

void failOnQmlWarnings(QQmlEngine *engine)
{
    if (engine) {
        QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &warnings) {
            for (const QQmlError &warning : warnings)
                failTest(warning.toString(), __FILE__, __LINE__);
        });
        return;
    }
    // Installed once per process: a second installation would return failOnQmlFault itself as the
    // previous handler, and it would then call itself without end.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qmlFaultPrevious = qInstallMessageHandler(failOnQmlFault);
}

// The test framework installs its own handler when the tests start, so the capture installs
// itself on top of it and hands every message on.
LogCapture::LogCapture()
{
    // Held across the installation, so a message that reaches record() from another thread waits
    // until `previous` is set.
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
    // Searches a copy of the console lines taken under the lock; developer lines are not looked
    // at.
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
    // Catches inside the coroutine, so a failure also sets `done` and ends the loop; the exception
    // is kept and rethrown to the caller once the loop has returned.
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
    // A body that never suspends has finished by now, and its quit() came before exec(), where it
    // has no effect; entering the loop then would wait forever.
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
        // Asks once more on timeout, because the condition may have become true since the check at
        // the top of the loop.
        if (timer.elapsed() > ms)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Gives up the processor briefly, since processEvents() returns at once when nothing is
        // pending.
        QTest::qSleep(1);
    }
    return true;
}

} // namespace vtl::test
