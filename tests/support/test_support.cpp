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
    QStringList lines;
    bool capturing = false;
    QFile file;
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
    {
        QMutexLocker lock(&r.mutex);
        if (r.capturing)
            r.lines.append(message);
        if (r.file.isOpen()) {
            r.file.write(message.toUtf8());
            r.file.write("\n");
            r.file.flush();
        }
    }
    if (r.previous)
        r.previous(type, context, message);
}

void install()
{
    Recorder &r = recorder();
    const QString dir = qEnvironmentVariable("VANTREL_TEST_OUTPUT");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir + QStringLiteral("/logs"));
        r.file.setFileName(QStringLiteral("%1/logs/%2-%3.log")
                               .arg(dir)
                               .arg(QCoreApplication::applicationFilePath().section(u'/', -1))
                               .arg(QCoreApplication::applicationPid()));
        r.file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    r.previous = qInstallMessageHandler(record);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(install)

LogCapture::LogCapture()
{
    QMutexLocker lock(&recorder().mutex);
    recorder().lines.clear();
    recorder().capturing = true;
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&recorder().mutex);
    recorder().capturing = false;
    recorder().lines.clear();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&recorder().mutex);
    return recorder().lines;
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
