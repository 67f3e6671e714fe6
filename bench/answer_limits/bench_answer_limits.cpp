// The peak memory that an oversized answer costs the client: a 50 MB account answer (cut off at the
// small limit), an answer announcing 2 GiB, and a 300 MB list answer (cut off at the list limit),
// each against the peak of loading the large seed's biggest list (44 MB of mileage reports), which is
// within its limit. Peaks are the resident set's high-water mark (Linux: /proc/self/status VmHWM,
// reset through /proc/self/clear_refs before each case), less the resident set before the case.
// Then the longest stall of the event loop while a huge answer to a write (no Content-Length)
// streams in, against the stall of a GET of the same answer: a 1 ms timer's longest gap.

#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using vtl::test::run;

namespace {

qint64 statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Peak resident memory above the level before `body` ran, in MiB.
double peakMiB(const std::function<void()> &body)
{
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    body();
    return double(statusKiB("VmHWM:") - before) / 1024.0;
}

void oversized(vtl::test::Sandbox &sandbox, const QString &listener, const QString &path, qint64 fill,
               qint64 announced, const std::function<QCoro::Task<>()> &call, const char *name)
{
    sandbox.clearFaults();
    json::Object fault{{QStringLiteral("listener"), listener},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("status"), 200},
                       {QStringLiteral("body"), QStringLiteral("{\"FullName\":\"@FILL@\"}")},
                       {QStringLiteral("fill_bytes"), fill}};
    if (announced >= 0)
        fault.insert(QStringLiteral("announce_length"), announced);
    sandbox.addFault(fault);
    bool cut = false;
    const double peak = peakMiB([&] {
        try {
            run(call());
        } catch (const net::AnswerTooLargeError &) {
            cut = true;
        }
    });
    std::printf("%-34s %s, peak %7.1f MiB above the start\n", name, cut ? "cut off" : "ACCEPTED", peak);
}

// The longest gap between the ticks of a 1 ms timer while `body` runs, in ms.
double longestStallMs(const std::function<void()> &body)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    body();
    return double(longest) / 1e6;
}

void stall(vtl::test::Sandbox &sandbox, const QByteArray &method, qint64 fill, const char *name)
{
    sandbox.clearFaults();
    sandbox.addHugePersonsAnswer(QString::fromLatin1(method), fill);
    const std::unique_ptr<QNetworkAccessManager> nam = net::makeNetworkAccessManager();
    const QNetworkRequest request = net::prepareRequest(QUrl(sandbox.url(QStringLiteral("core")) + QStringLiteral("/Persons")));
    const std::optional<QByteArray> body = method == "GET" ? std::nullopt : std::optional<QByteArray>("{}");
    QString outcome;
    qint64 mostBuffered = 0;
    net::HttpResponse answer; // freed after the measurement: the caller's business
    const double longest = longestStallMs([&] {
        try {
            answer = run(net::send(*nam, request, method, body));
            mostBuffered = answer.mostBuffered;
            outcome = QStringLiteral("read");
        } catch (const net::AnswerTooLargeError &) {
            outcome = QStringLiteral("cut off");
        } catch (const std::exception &e) {
            outcome = QString::fromUtf8(e.what());
        }
    });
    std::printf("%-34s %-8s longest stall %6.1f ms, at most %6.2f MiB waiting\n", name, qPrintable(outcome), longest,
                double(mostBuffered) / (1 << 20));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_answer_limits"));
    QTemporaryDir storeDir;

    vtl::test::Sandbox sandbox({QStringLiteral("--seed"), QStringLiteral("large")});
    VantrelApp::setSettings(sandbox.clientSettings());
    VantrelApp::configureCore();
    LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
    ApiCalls &api = *VantrelApp::api();
    run(VantrelApp::localStorage()->setCredentials(sandbox.issueCredentials(24 * 3600)));
    const QString tenant = run(api.getTenants()).at(0).id();

    std::printf("limits: small %lld bytes, lists %lld bytes\n", qlonglong(net::kSmallAnswerLimit),
                qlonglong(net::kLargeAnswerLimit));
    const auto account = [&]() -> QCoro::Task<> { co_await api.getCurrentAccount(); };
    const auto list = [&]() -> QCoro::Task<> { co_await api.getVehicles(tenant); };
    oversized(sandbox, QStringLiteral("core"), QStringLiteral("/Echo/whoami"), qint64(50) * 1000 * 1000, -1, account,
              "account answer of 50 MB");
    oversized(sandbox, QStringLiteral("core"), QStringLiteral("/Echo/whoami"), 0, qint64(1) << 31, account,
              "account answer announcing 2 GiB");
    oversized(sandbox, QStringLiteral("fleet"), QStringLiteral("/Vehicles"), 0, qint64(1) << 31, list,
              "list answer announcing 2 GiB");
    oversized(sandbox, QStringLiteral("fleet"), QStringLiteral("/Vehicles"), qint64(300) * 1000 * 1000, -1, list,
              "list answer of 300 MB");

    sandbox.clearFaults();
    run(api.getMileageReports(tenant)); // the sandbox serialises the list once: warm it
    size_t records = 0;
    const double reference = peakMiB([&] { records = run(api.getMileageReports(tenant)).size(); });
    std::printf("%-34s %zu records, peak %7.1f MiB above the start (reference)\n", "mileage reports of the large seed",
                records, reference);

    // What the machine's scheduling alone costs: an idle event loop over a second.
    const double idle = longestStallMs([] {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    });
    std::printf("%-34s          longest stall %6.1f ms (reference)\n", "idle event loop for 1 s", idle);
    const qint64 within = qint64(200) * 1000 * 1000;
    const qint64 past = qint64(300) * 1000 * 1000;
    stall(sandbox, "GET", within, "GET answer of 200 MB (reference)");
    stall(sandbox, "POST", within, "POST answer of 200 MB");
    stall(sandbox, "PUT", within, "PUT answer of 200 MB");
    stall(sandbox, "POST", past, "POST answer of 300 MB");
    stall(sandbox, "PUT", past, "PUT answer of 300 MB");
    return 0;
}
