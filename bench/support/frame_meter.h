#pragma once

// What the window benchmarks measure of frames: the interval between two swapped frames while a
// step runs once per 16 ms tick, and the process's CPU time per frame.

#include "test_support.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bench {

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// CPU time this process has used so far, all its threads.
inline double processCpuMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

struct Frames {
    double median = 0, p99 = 0, cpuPerFrame = 0, worst = 0;
    int over20 = 0, over50 = 0, count = 0;
};

// Frame intervals of `window` while `step` runs once per 16 ms tick, `ticks` times.
inline Frames measureFrames(QQuickWindow *window, const std::function<void()> &step, int ticks)
{
    // Each swap is stamped on the thread that swaps (the render thread under the threaded loop),
    // as the floors stamp theirs: stamped on the window's thread, an interval would also hold
    // whatever that thread was doing when the swap reached it, which no frame on screen shows.
    // The stamps outlive this call, since a swap can still be reported as the measure ends.
    struct Swaps {
        QElapsedTimer clock;
        std::mutex mutex;
        std::vector<qint64> at;
    };
    const auto swaps = std::make_shared<Swaps>();
    swaps->clock.start();
    const QMetaObject::Connection stamping = QObject::connect(window, &QQuickWindow::frameSwapped, window, [swaps] {
        const qint64 now = swaps->clock.nsecsElapsed();
        const std::lock_guard lock(swaps->mutex);
        swaps->at.push_back(now);
    }, Qt::DirectConnection);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    int left = ticks;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (left-- <= 0)
            return;
        step();
        window->update();
    });
    const double cpuStart = processCpuMs();
    ticker.start(16);
    vtl::test::waitFor([&] { return left <= 0; }, ticks * 16 * 20);
    ticker.stop();
    QTest::qWait(50); // the last frame's swap
    const double cpuMs = processCpuMs() - cpuStart;
    QObject::disconnect(stamping);
    std::vector<double> intervals;
    {
        const std::lock_guard lock(swaps->mutex);
        for (size_t i = 1; i < swaps->at.size(); ++i)
            intervals.push_back(double(swaps->at[i] - swaps->at[i - 1]) / 1e6);
    }
    Frames f;
    f.count = int(intervals.size());
    f.median = percentile(intervals, 0.5);
    f.p99 = percentile(intervals, 0.99);
    f.worst = intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
    f.over20 = int(std::count_if(intervals.begin(), intervals.end(), [](double d) { return d > 20.0; }));
    f.over50 = int(std::count_if(intervals.begin(), intervals.end(), [](double d) { return d > 50.0; }));
    f.cpuPerFrame = f.count ? cpuMs / f.count : 0;
    return f;
}

// The window the measured one is set beside: a plain window made from `contents` (QML items
// inside a dark 1400×900 Window), shown and exposed; null when it does not show.
inline std::unique_ptr<QQuickWindow> showReferenceWindow(QQmlEngine &engine, const QByteArray &contents)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nWindow { width: 1400; height: 900; visible: true; color: '#1E1E2F'; "
                          + contents + " }",
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window || !QTest::qWaitForWindowExposed(window.get())) {
        std::printf("the empty window did not show\n");
        return nullptr;
    }
    return window;
}

} // namespace bench
