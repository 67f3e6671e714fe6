// The planning chart with the large fleet (5,000 vehicles, 100,000 bookings, 200,000 reports) in
// the real window against the sandbox. Prints, measured in this run:
//  - the time from the route change to the first drawn rows, against the floor of fetching and
//    decoding the same four lists through ApiCalls alone, and the longest event-loop stall
//    between the two (goal: at most 50 ms); the first opening after sign-in (of three fresh
//    processes, this program again with --first-opening) against the first fetch and decode of
//    a fresh process (three of them, with --cold-floor), medians of each, since both pay
//    the same first-use costs (the process's memory faulted in for the first time, the first
//    connections), the route change's own call on the window's thread (the old page gone, the
//    new one made, its holder started), the memory pages each opening faults in, and the CPU
//    time the process spends on an opening against that of the bare fetch and decode, and per
//    frame of the loading screen alone;
//  - the resident memory that the loaded screen adds, against the answers' JSON size (goal: at
//    most 3×);
//  - the frames while the chart scrolls at a steady speed (a slow pass, then a sweep through the
//    whole list), beside an empty window scrolled the same way, in three rounds of the two in
//    turn: the frame interval's median and 99th percentile, the frames over 20 ms and over 50 ms,
//    the CPU time per frame (goals, on the median round: p99 at most 1.2× the empty window's; no
//    frame over 50 ms in any).
//  - a change confirmed in its dialog far down the list, to the chart drawn again with it at the
//    same rows, against the bare fetch and decode after the write (goal: at most 1.5×, no stall
//    over 50 ms), with the frames drawn on the way (more than the display's rate is work taken
//    from the reload);
//  - the load average with the figures (above the core count they do not compare).
// Run it with a display: scripts/session ctest --preset default -L bench -R bench_planning
// (bench_planning_chart under Xvfb, bench_planning_chart_offscreen on the offscreen platform).
#include "frame_meter.h"
#include "lookup_window.h"

#include "models/record_lists.h"

#include "net/api_calls.h"
#include "net/api_client.h"
#include "net/request_config.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;
using namespace bench;

namespace {

double median(const std::vector<double> &v) { return percentile(v, 0.5); }

// Resident memory of this process (Linux: the benchmarks run here only).
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// The longest gap between two turns of the event loop while it lives, sampled by a fine timer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void printFrames(const char *what, const Frames &f)
{
    std::printf("  %-22s median %5.1f ms, p99 %5.1f ms, worst %5.1f ms, %3d over 20 ms, %2d over 50 ms of %4d,"
                " CPU %.2f ms/frame\n",
                what, f.median, f.p99, f.worst, f.over20, f.over50, f.count, f.cpuPerFrame);
}

QByteArray joined(const std::vector<double> &values, int decimals = 0)
{
    QByteArrayList out;
    for (double v : values)
        out.append(QByteArray::number(v, 'f', decimals));
    return out.join(", ");
}

// The goals on the median round (p99 and median of each round against the empty window's in the
// same round), and no frame over 50 ms in any.
void printRatios(const char *what, const std::vector<Frames> &chart, const std::vector<Frames> &bare)
{
    std::vector<double> p99, mid, cpu;
    int over50 = 0;
    for (size_t i = 0; i < chart.size() && i < bare.size(); ++i) {
        p99.push_back(chart[i].p99 / bare[i].p99);
        mid.push_back(chart[i].median / bare[i].median);
        cpu.push_back(bare[i].cpuPerFrame > 0 ? chart[i].cpuPerFrame / bare[i].cpuPerFrame : 0.0);
        over50 += chart[i].over50;
    }
    const double p99Ratio = median(p99);
    std::printf("  %-22s p99 %.2f× (%s; goal ≤ 1.2: %s), median %.2f×, CPU per frame %.2f×, frames over 50 ms: %d"
                " (goal 0: %s)\n",
                what, p99Ratio, joined(p99, 2).constData(), p99Ratio <= 1.2 ? "met" : "missed", median(mid), median(cpu),
                over50, over50 == 0 ? "met" : "missed");
}

// The four answers the planning load asks for, as raw bytes (their JSON size).
qint64 answerBytes(ApiCalls &api, const Sandbox &sandbox, const QString &tenant)
{
    qint64 bytes = 0;
    for (const char *path : {"/Vehicles", "/VehicleCalendar", "/Cases", "/MileageReports"}) {
        Config c;
        c.url = QUrl(sandbox.url(QStringLiteral("fleet")) + QLatin1String(path));
        c.headers.insert(QStringLiteral("x-tenant"), tenant);
        bytes += run(api.client().request(c)).raw.body.size();
    }
    return bytes;
}

// The four lists fetched and decoded at once, as the planning holder does, nothing drawn.
QCoro::Task<size_t> fetchAndDecode(ApiCalls &api)
{
    const QString tenant = (co_await api.getTenants()).at(0).id();
    auto vehicles = api.getVehicles(tenant);
    auto calendar = api.getVehiclesCalendar(tenant);
    auto cases = api.getCases(tenant);
    auto reports = api.getMileageReports(tenant);
    size_t n = (co_await std::move(vehicles)).size();
    n += (co_await std::move(calendar)).size();
    n += (co_await std::move(cases)).size();
    n += (co_await std::move(reports)).size();
    co_return n;
}

struct Opening {
    double firstRowsMs = 0;
    double stallMs = 0;
    double makeMs = 0; // the route change's own call: the page made and its holder started
    int frames = 0; // swapped on the way
    long minorFaults = 0;
    double cpuMs = 0; // of this process, every thread (the decoders, the renderer's workers)
};

// Pages this process has faulted in so far (each a fresh page handed over by the kernel).
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A figure of a fresh process: this program run again with `mode` (--cold-floor, the first fetch
// and decode; --first-opening, the first opening after sign-in), from the same start; -1 when it
// gave no figure.
double freshProcessMs(const QString &mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("fresh process "))
            return line.mid(14).trimmed().toDouble();
    }
    return -1;
}

// The machine is shared: figures are comparable only while the load stays below the cores.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? fields[0] + ' ' + fields[1] + ' ' + fields[2] : QByteArrayLiteral("unknown");
}

// From `start` to the first frame drawn while `ready` holds (checked as the frame is synchronised,
// so the frame shows what it saw), with the longest event-loop stall in between.
bool timeToDrawn(lookups::Window &ui, const std::function<void()> &start, const std::function<bool(QObject *chart)> &ready,
                 Opening &out)
{
    // Shared with the handlers: a late call (the render thread, a queued call) finds it alive.
    struct Probe {
        std::atomic<bool> rowsSynced{false};
        std::atomic<qint64> drawnAt{-1};
        std::atomic<int> frames{0};
        QPointer<QObject> loader;
        QElapsedTimer clock;
    };
    auto probe = std::make_shared<Probe>();
    // The screen's chart loader, found on the window's thread as the screen appears.
    const auto found = QObject::connect(ui.window, &QQuickWindow::frameSwapped, ui.window, [probe, &ui] {
        if (!probe->loader)
            probe->loader = ui.object(QStringLiteral("chartLoader"));
    });
    probe->loader = ui.object(QStringLiteral("chartLoader"));
    // The render thread reads the chart while the window's thread waits for the sync.
    const auto synced = QObject::connect(ui.window, &QQuickWindow::afterSynchronizing, ui.window, [probe, ready] {
        QObject *l = probe->loader.data();
        if (probe->rowsSynced || !l)
            return;
        auto *chart = l->property("item").value<QObject *>();
        if (chart && ready(chart))
            probe->rowsSynced = true;
    }, Qt::DirectConnection);
    const auto swapped = QObject::connect(ui.window, &QQuickWindow::frameSwapped, ui.window, [probe] {
        if (probe->drawnAt >= 0)
            return;
        ++probe->frames;
        if (probe->rowsSynced)
            probe->drawnAt = probe->clock.nsecsElapsed();
    }, Qt::DirectConnection);
    StallMeter stalls;
    const long faultsBefore = minorFaults();
    const double cpuBefore = processCpuMs();
    probe->clock.start();
    start();
    const bool drawn = waitFor([&] { return probe->drawnAt >= 0; }, 120000);
    out.cpuMs = processCpuMs() - cpuBefore;
    out.stallMs = stalls.longestMs();
    out.minorFaults = minorFaults() - faultsBefore;
    QObject::disconnect(found);
    QObject::disconnect(synced);
    QObject::disconnect(swapped);
    out.firstRowsMs = double(probe->drawnAt) / 1e6;
    out.frames = probe->frames;
    return drawn;
}

bool rowsShown(QObject *chart)
{
    // The chart is made while its lists are decoded, and shown once they are there.
    auto *body = chart->property("body").value<QObject *>();
    return chart->property("visible").toBool() && body && body->property("ready").toBool()
        && body->property("rowCount").toInt() > 0;
}

// Back at "/home", the chart gone, the window settled.
bool leaveForHome(lookups::Window &ui)
{
    ui.navigate(QStringLiteral("/home"));
    if (!waitFor([&] { return ui.path() == QLatin1String("/home") && !ui.item(QStringLiteral("ganttBody")); }, 60000))
        return false;
    QTest::qWait(300);
    return true;
}

// From the route change to the first frame drawn with the chart's rows.
bool openPlanning(lookups::Window &ui, Opening &out, bool breakdown = false)
{
    if (!leaveForHome(ui))
        return false;
    // Where the time goes (the first opening only: the search for the holder costs a little):
    // the holder's loaded state, then the chart's index.
    QElapsedTimer clock;
    qint64 loadedAt = -1, indexedAt = -1;
    QPointer<QObject> holder;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!holder)
            holder = ui.object(QStringLiteral("ganttChartCarCubit"));
        if (loadedAt < 0 && holder && holder->property("isLoaded").toBool())
            loadedAt = clock.elapsed();
        QQuickItem *body = loadedAt >= 0 && indexedAt < 0 ? ui.item(QStringLiteral("ganttBody")) : nullptr;
        if (body && body->property("ready").toBool())
            indexedAt = clock.elapsed();
    });
    if (breakdown)
        poll.start();
    const bool drawn = timeToDrawn(ui, [&] {
        clock.start();
        ui.navigate(QStringLiteral("/vehicles"));
        out.makeMs = double(clock.nsecsElapsed()) / 1e6;
    }, rowsShown, out);
    if (breakdown)
        std::printf("  first opening: holder loaded after %lld ms, chart indexed after %lld ms, drawn after %.0f ms;"
                    " %.0f MiB of pages faulted in\n",
                    loadedAt, indexedAt, out.firstRowsMs, double(out.minorFaults) * 4096 / (1024 * 1024));
    return drawn;
}

// The screen's loading frames on their own: the answers held back (the tenants' lookup delayed),
// the indicator pulsing over the frame, nothing decoded. Their CPU time per frame is what the
// window takes from the decoders while the answers are in; -1 when the chart was not drawn.
double loadingFrameCpuMs(lookups::Window &ui)
{
    if (!leaveForHome(ui))
        return -1;
    ui.sandbox->addFault(json::Object{{"listener", "core"}, {"path", "/Tenants"}, {"delay_ms", 2500}, {"times", 1}});
    ui.navigate(QStringLiteral("/vehicles"));
    QTest::qWait(500); // the page made, the other lookups in
    const Frames loading = measureFrames(ui.window, [] {}, 94); // 1.5 s, well before the answers
    const bool drawn = waitFor([&] {
        QObject *loader = ui.object(QStringLiteral("chartLoader"));
        auto *chart = loader ? loader->property("item").value<QObject *>() : nullptr;
        return chart && rowsShown(chart);
    }, 60000);
    ui.sandbox->clearFaults();
    return drawn && loading.count > 0 ? loading.cpuPerFrame : -1;
}

QVariantMap placeOf(QObject *chart)
{
    QVariant place;
    QMetaObject::invokeMethod(chart, "place", Q_RETURN_ARG(QVariant, place));
    return place.toMap();
}

// A mileage report confirmed in the dialog of a row's heading: from the key that confirms it to
// the first frame of the reloaded chart that shows it, at the place the chart stood.
bool confirmReport(lookups::Window &ui, int row, Opening &out)
{
    QObject *chart = ui.object(QStringLiteral("ganttChart"));
    auto *cubit = ui.object(QStringLiteral("ganttChartCarCubit"));
    QQuickItem *heading = ui.item(QStringLiteral("rowHeading") + QString::number(row));
    if (!chart || !cubit || !heading)
        return false;
    const QVariantMap place = placeOf(chart);
    const int reports = cubit->property("mileageReports").value<MileageReportList>()->size();
    QQuickItem *button = frame::item(heading, QStringLiteral("createMileageReportButton"));
    if (!button)
        return false;
    frame::click(button);
    QQuickItem *dialog = nullptr;
    if (!waitFor([&] { return (dialog = ui.item(QStringLiteral("mileageReportDialog"))) && frame::showing(dialog); }, 30000))
        return false;
    frame::typeInto(frame::item(dialog, QStringLiteral("commentField")), QStringLiteral("Bench"));
    frame::typeInto(frame::item(dialog, QStringLiteral("mileageField")), QStringLiteral("4200"));
    frame::typeInto(frame::item(dialog, QStringLiteral("measuringUnitField")), QStringLiteral("km"));
    QTest::qWait(300);
    QPointer<QObject> old(chart);
    QPointer<QObject> holder(cubit);
    // Read on the render thread while the window's thread waits: only plain properties.
    // Read on the render thread while the window's thread waits: C++ properties only (the same
    // scroll offset over the same list is the same place; checked by id once drawn).
    const qreal contentY = chart->property("flickable").value<QObject *>()->property("contentY").toReal();
    auto ready = [old, holder, reports, contentY](QObject *shown) {
        if (old || !holder || !rowsShown(shown))
            return false;
        const auto list = holder->property("mileageReports").value<MileageReportList>();
        auto *view = shown->property("flickable").value<QObject *>();
        return list && int(list->size()) == reports + 1 && view && view->property("contentY").toReal() == contentY;
    };
    // Where the time goes: the holder's loaded state after the write and the reload.
    QElapsedTimer clock;
    qint64 loadedAt = -1;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (loadedAt < 0 && holder && holder->property("isLoaded").toBool() && clock.isValid()
            && holder->property("mileageReports").value<MileageReportList>()->size() == size_t(reports + 1))
            loadedAt = clock.elapsed();
    });
    poll.start();
    if (!timeToDrawn(ui, [&] { clock.start(); QTest::keyClick(ui.window, Qt::Key_Return); }, ready, out))
        return false;
    // The window draws while it waits (the dialog's spinner, the screen's indicator): frames over
    // the display's rate take cores from the reload.
    std::printf("  a change: loaded after %lld ms, drawn after %.0f ms; %d frames on the way (%.0f a second)\n", loadedAt,
                out.firstRowsMs, out.frames, out.firstRowsMs > 0 ? out.frames * 1000.0 / out.firstRowsMs : 0.0);
    return placeOf(ui.object(QStringLiteral("ganttChart"))) == place;
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // lines survive a crash
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_planning_chart"));
    const QString platform = QGuiApplication::platformName();

    lookups::Window ui;
    if (!ui.start(QStringLiteral("large"), QSize(1400, 900))) {
        std::printf("the window did not start\n");
        return 1;
    }
    ApiCalls &api = *VantrelApp::api();
    const QString tenant = run(api.getTenants()).at(0).id();
    if (app.arguments().contains(QStringLiteral("--cold-floor"))) {
        // The same waits as before the first opening below, then the bare fetch and decode.
        QTest::qWait(800);
        QElapsedTimer t;
        t.start();
        run(fetchAndDecode(api));
        std::printf("fresh process %.1f\n", double(t.nsecsElapsed()) / 1e6);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--first-opening"))) {
        QTest::qWait(500);
        Opening first;
        if (!openPlanning(ui, first))
            return 1;
        std::printf("fresh process %.1f\n", first.firstRowsMs);
        return 0;
    }
    std::printf("load average at start: %s (%d cores)\n", loadAverage().constData(), QThread::idealThreadCount());
    std::printf("planning chart, large seed, platform %s, renderer %s\n", qPrintable(platform),
                ui.window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                                 : "scene graph (OpenGL)");

    // Memory: what the loaded screen adds to the window at "/home", against the JSON it read.
    QTest::qWait(500);
    const double before = residentMiB();
    Opening first;
    if (!openPlanning(ui, first, true)) {
        std::printf("the chart did not draw its rows\n");
        return 1;
    }
    QTest::qWait(500);
    const double loaded = residentMiB();
    QQuickItem *body = ui.item(QStringLiteral("ganttBody"));
    QObject *cubit = ui.object(QStringLiteral("ganttChartCarCubit"));
    const int rows = body->property("rowCount").toInt();
    const qint64 json = answerBytes(api, *ui.sandbox, tenant);
    const double jsonMiB = double(json) / (1024.0 * 1024.0);
    std::printf("rows %d (holder: %d vehicles)\n", rows, cubit ? cubit->property("vehicleCount").toInt() : -1);
    std::printf("memory: resident %.0f MiB at /home, %.0f MiB with the chart loaded: +%.0f MiB for %.1f MiB of JSON,"
                " ratio %.2f (goal ≤ 3: %s)\n",
                before, loaded, loaded - before, jsonMiB, (loaded - before) / jsonMiB,
                (loaded - before) <= 3 * jsonMiB ? "met" : "missed");

    // Time to the first rows against the bare fetch and decode, each opening right after a floor
    // of its own: a large parse here takes 30 ms in one run and 150 in the next (the pages it
    // faults in), so a few rounds in a row, or floors all taken before the openings, gave medians
    // that swung more than any change measured.
    constexpr int kRounds = 9;
    std::vector<double> floor, shown, stalls, made, floorCpu, openingCpu;
    long lastFaults = 0;
    shown.push_back(first.firstRowsMs);
    stalls.push_back(first.stallMs);
    for (int i = 1; i < kRounds; ++i) {
        QElapsedTimer t;
        const double cpuBefore = processCpuMs();
        t.start();
        run(fetchAndDecode(api));
        floor.push_back(double(t.nsecsElapsed()) / 1e6);
        floorCpu.push_back(processCpuMs() - cpuBefore);
        Opening o;
        if (!openPlanning(ui, o)) {
            std::printf("the chart did not draw its rows\n");
            return 1;
        }
        shown.push_back(o.firstRowsMs);
        stalls.push_back(o.stallMs);
        made.push_back(o.makeMs);
        openingCpu.push_back(o.cpuMs);
        lastFaults = o.minorFaults;
    }
    const double loadingFrame = loadingFrameCpuMs(ui);
    if (loadingFrame < 0) {
        std::printf("the chart did not draw its rows after its answers were held back\n");
        return 1;
    }
    const double longestStall = *std::max_element(stalls.begin(), stalls.end());
    // A process has one first opening, and one fresh process's fetch and decode swung by a fifth
    // from the next: each is the median of three processes, taken in turn. This process's own
    // first opening is not one of them: it ran with the breakdown's polling.
    std::vector<double> firsts, colds;
    for (int i = 0; i < 3; ++i) {
        colds.push_back(freshProcessMs(QStringLiteral("--cold-floor")));
        firsts.push_back(freshProcessMs(QStringLiteral("--first-opening")));
    }
    const auto gaveNone = [](const std::vector<double> &v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; });
    };
    const double cold = gaveNone(colds) || gaveNone(firsts) ? -1 : median(colds);
    const double firstMs = median(firsts);
    const double later = median(std::vector<double>(shown.begin() + 1, shown.end()));
    const bool laterMet = later <= 1.2 * median(floor);
    const bool firstMet = cold > 0 && firstMs <= 1.2 * cold;
    std::printf("route change to first drawn rows: median of the later openings %.0f ms; fetch + decode alone %.0f ms;"
                " ratio %.2f (goal ≤ 1.2: %s); load average %s\n",
                later, median(floor), later / median(floor), laterMet ? "met" : "missed", loadAverage().constData());
    std::printf("the first opening after sign-in: median %.0f ms (%s; this process's, polled, %.0f ms, %.2f× its warm"
                " fetch + decode); the first fetch + decode of a fresh process: median %.0f ms (%s); ratio %.2f"
                " (goal ≤ 1.2: %s)\n",
                firstMs, joined(firsts).constData(), first.firstRowsMs, first.firstRowsMs / median(floor), cold,
                joined(colds).constData(), cold > 0 ? firstMs / cold : 0.0, firstMet ? "met" : "missed");
    // Nothing of the answers can be taken before the window's thread is back from the route change.
    std::printf("the route change itself (the old page gone, the new one made, its holder started): median of the"
                " later openings %.1f ms, the first %.1f ms\n",
                median(made), first.makeMs);
    // The window draws while the answers are decoded: what it costs is taken from the decoders.
    std::printf("CPU time of this process: the first opening %.0f ms (%d frames, %.0f a second), median of the later"
                " openings %.0f ms, of the fetch + decode alone %.0f ms; %.1f ms per frame of the loading screen with its"
                " answers held back\n",
                first.cpuMs, first.frames, first.firstRowsMs > 0 ? first.frames * 1000.0 / first.firstRowsMs : 0.0,
                median(openingCpu), median(floorCpu), loadingFrame);
    std::printf("pages faulted in: %.0f MiB at the first opening, %.0f MiB at the last\n",
                double(first.minorFaults) * 4096 / (1024 * 1024), double(lastFaults) * 4096 / (1024 * 1024));
    std::printf("longest event-loop stall from route change to first rows: %.1f ms (the first opening %.1f ms, median of"
                " %d openings %.1f ms; goal ≤ 50: %s)\n",
                longestStall, first.stallMs, int(stalls.size()), median(stalls), longestStall <= 50 ? "met" : "missed");

    // A change confirmed in its dialog, far down the list: to the chart drawn again with it, at
    // the same rows, against the bare fetch and decode after the write.
    constexpr int kChanges = 5;
    std::vector<double> confirmed, changeStalls, floorAfter;
    for (int i = 0; i < kChanges; ++i) {
        QQuickItem *view = ui.item(QStringLiteral("ganttFlickable"));
        if (!view) {
            std::printf("no chart to change\n");
            return 1;
        }
        view->setProperty("contentY", 130 + (2500 + 40 * i) * 120 + 35);
        QTest::qWait(500);
        Opening o;
        if (!confirmReport(ui, 2501 + 40 * i, o)) {
            std::printf("the change was not drawn at the same rows\n");
            return 1;
        }
        confirmed.push_back(o.firstRowsMs);
        changeStalls.push_back(o.stallMs);
        QTest::qWait(300);
        QElapsedTimer t;
        t.start();
        run(fetchAndDecode(api));
        floorAfter.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double changeStall = *std::max_element(changeStalls.begin(), changeStalls.end());
    std::printf("confirm to the chart drawn with the change at the same rows: median %.0f ms; fetch + decode alone"
                " %.0f ms; ratio %.2f (goal ≤ 1.5: %s); longest stall %.1f ms (goal ≤ 50: %s); load average %s\n",
                median(confirmed), median(floorAfter), median(confirmed) / median(floorAfter),
                median(confirmed) <= 1.5 * median(floorAfter) ? "met" : "missed", changeStall,
                changeStall <= 50 ? "met" : "missed", loadAverage().constData());

    // Scrolling: a slow pass, then a sweep through the whole list, beside an empty window.
    QTest::qWait(500);
    QQuickItem *flick = ui.item(QStringLiteral("ganttFlickable"));
    if (!flick) {
        std::printf("no chart to scroll\n");
        return 1;
    }
    const qreal contentHeight = flick->property("contentHeight").toReal();
    const qreal most = contentHeight - flick->height();
    constexpr qreal kSlowStep = 6;       // px per 16 ms: about three rows a second
    constexpr int kSlowTicks = 250;      // 4 s
    constexpr int kSweepTicks = 750;     // 12 s for the whole list
    const qreal sweepStep = most / kSweepTicks;
    auto scroller = [](QObject *view, qreal step, qreal most) {
        return [view, step, most] {
            const qreal y = view->property("contentY").toReal() + step;
            view->setProperty("contentY", y > most ? 0 : y);
        };
    };
    const std::unique_ptr<QQuickWindow> emptyWindow = showReferenceWindow(
        *ui.engine, "Flickable { objectName: 'emptyFlickable'; anchors.fill: parent; contentHeight: "
                        + QByteArray::number(contentHeight) + "; Rectangle { width: 100; height: 48; color: '#2B2B41' } }");
    QQuickWindow *empty = emptyWindow.get();
    if (!empty)
        return 1;
    auto *emptyFlick = empty->findChild<QQuickItem *>(QStringLiteral("emptyFlickable"));
    // Rounds of the chart and the empty window in turn: a pass's p99 is its eighth-longest frame,
    // which a busy moment of the machine moved by a tenth either way between runs of one build.
    constexpr int kScrollRounds = 3;
    std::vector<Frames> chartSlow, chartSweep, bareSlow, bareSweep;
    const auto showOnly = [](QQuickWindow *shown, QQuickWindow *hidden) {
        hidden->hide();
        shown->show();
        const bool exposed = QTest::qWaitForWindowExposed(shown);
        QTest::qWait(300);
        return exposed;
    };
    for (int round = 0; round < kScrollRounds; ++round) {
        if (!showOnly(ui.window, empty))
            return 1;
        flick->setProperty("contentY", 0);
        QTest::qWait(200);
        chartSlow.push_back(measureFrames(ui.window, scroller(flick, kSlowStep, most), kSlowTicks));
        flick->setProperty("contentY", 0);
        QTest::qWait(200);
        chartSweep.push_back(measureFrames(ui.window, scroller(flick, sweepStep, most), kSweepTicks));
        if (!showOnly(empty, ui.window))
            return 1;
        emptyFlick->setProperty("contentY", 0);
        bareSlow.push_back(measureFrames(empty, scroller(emptyFlick, kSlowStep, most), kSlowTicks));
        emptyFlick->setProperty("contentY", 0);
        bareSweep.push_back(measureFrames(empty, scroller(emptyFlick, sweepStep, most), kSweepTicks));
    }

    std::printf("scrolling (%.0f px per 16 ms slow, %.0f px per 16 ms sweep of %.0f px), %d rounds:\n", kSlowStep,
                sweepStep, most, kScrollRounds);
    for (int round = 0; round < kScrollRounds; ++round) {
        printFrames("chart, slow pass", chartSlow[size_t(round)]);
        printFrames("empty, slow pass", bareSlow[size_t(round)]);
        printFrames("chart, sweep", chartSweep[size_t(round)]);
        printFrames("empty, sweep", bareSweep[size_t(round)]);
    }
    printRatios("slow pass:", chartSlow, bareSlow);
    printRatios("sweep:", chartSweep, bareSweep);
    std::printf("load average at the end: %s\n", loadAverage().constData());
    return 0;
}
