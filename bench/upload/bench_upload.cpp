// The window's event loop while an uploaded workbook is read: the longest gap between two ticks
// of a 1 ms timer from the upload to the reading's arrival, for a big sheet (190,000 persons rows,
// 950,000 cells), a sheet past the cell budget (240,000 rows) and a zip bomb (200 MiB of blanks).
// The reference is the same bytes read in place, on the loop's own thread, in the same run. On a
// loaded machine a tick can also wait for a core: the count of stalls over 20 ms and the time of
// the loop's turn that takes the reading in tell such waits from work done on the loop.

#include "services/bulk_import_dialog_state.h"
#include "services/excel_service.h"
#include "workbook_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// CPU time of the calling thread (Linux; the benchmarks run here only).
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Measure {
    double inPlaceMs = 0;
    double workerMs = 0;
    double longestStallMs = 0;
    // The loop's turn that took the reading in (moving it into the dialog's state).
    double arrivalMs = 0;
    int stallsOver20Ms = 0;
    // The loop thread's own CPU time over the upload: work done there, not waits for a core.
    double loopCpuMs = 0;
};

Measure measure(const QString &file, const QByteArray &bytes)
{
    Measure m;
    QElapsedTimer clock;
    clock.start();
    {
        ExcelService service;
        if (const auto workbook = service.readExcelFile(bytes))
            service.getRecordsListFromExcel(*workbook, personsHeaderFormat());
    }
    m.inPlaceMs = double(clock.nsecsElapsed()) / 1e6;

    BulkImportDialogState state;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QElapsedTimer sinceTick;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double gap = double(sinceTick.nsecsElapsed()) / 1e6;
        m.longestStallMs = std::max(m.longestStallMs, gap);
        m.stallsOver20Ms += gap > 20 ? 1 : 0;
        sinceTick.restart();
    });
    ticks.start();
    sinceTick.start();
    clock.restart();
    const double cpuBefore = threadCpuMs();
    state.upload(QUrl::fromLocalFile(file));
    // The loop runs as the window's does; the turn that takes the reading in is timed too.
    QEventLoop loop;
    QElapsedTimer turn;
    QObject::connect(&state, &BulkImportDialogState::changed, &loop, [&] {
        if (!state.reading()) {
            m.arrivalMs = double(turn.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] { turn.start(); });
    if (state.reading()) {
        // Restarted at every tick, so that it measures the arrival's own turn.
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&] { turn.restart(); });
        loop.exec();
    }
    m.workerMs = double(clock.nsecsElapsed()) / 1e6;
    m.loopCpuMs = threadCpuMs() - cpuBefore;
    // Up to the tick after the arrival (the arrival itself runs on the loop).
    m.longestStallMs = std::max(m.longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::pair<const char *, QByteArray> cases[] = {
        {"big sheet (190,000 rows)", fixtures::largePersonsSheet(190000)},
        {"sheet past the cell budget (240,000 rows)", fixtures::largePersonsSheet(240000)},
        {"zip bomb (200 MiB)", fixtures::zipBomb(200ll * 1024 * 1024)},
    };
    int index = 0;
    for (const auto &[name, bytes] : cases) {
        const QString file = dir.filePath(QStringLiteral("upload%1.xlsx").arg(++index));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 1;
        out.close();
        Measure worst;
        for (int run = 0; run < 3; ++run) {
            const Measure m = measure(file, bytes);
            worst.inPlaceMs = std::max(worst.inPlaceMs, m.inPlaceMs);
            worst.workerMs = std::max(worst.workerMs, m.workerMs);
            worst.longestStallMs = std::max(worst.longestStallMs, m.longestStallMs);
            worst.arrivalMs = std::max(worst.arrivalMs, m.arrivalMs);
            worst.stallsOver20Ms = std::max(worst.stallsOver20Ms, m.stallsOver20Ms);
            worst.loopCpuMs = std::max(worst.loopCpuMs, m.loopCpuMs);
        }
        std::printf("%s, %lld bytes: read in place %.0f ms; on the worker %.0f ms, longest event-loop stall "
                    "%.1f ms (%.3f of the read in place), %d stalls over 20 ms, the arrival's turn %.1f ms, "
                    "the loop thread's CPU %.0f ms; worst of 3\n",
                    name, qint64(bytes.size()), worst.inPlaceMs, worst.workerMs, worst.longestStallMs,
                    worst.longestStallMs / worst.inPlaceMs, worst.stallsOver20Ms, worst.arrivalMs, worst.loopCpuMs);
    }
    return 0;
}
