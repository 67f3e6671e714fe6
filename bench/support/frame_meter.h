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
#include <vector>

namespace bench {

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Frames {
    double median = 0, p99 = 0, cpuPerFrame = 0, worst = 0;
    int over20 = 0, over50 = 0, count = 0;
};

// Frame intervals of `window` while `step` runs once per 16 ms tick, `ticks` times.
inline Frames measureFrames(QQuickWindow *window, const std::function<void()> &step, int ticks)
{
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    // The swaps come queued from the render thread. A call still queued when the measure ends
    // must find its receiver gone, not write into this frame's dead locals.
    QObject receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals.push_back(double(now - last) / 1e6);
        last = now;
    });
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    int left = ticks;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (left-- <= 0)
            return;
        step();
        window->update();
    });
    const std::clock_t cpuStart = std::clock();
    ticker.start(16);
    vtl::test::waitFor([&] { return left <= 0; }, ticks * 16 * 20);
    ticker.stop();
    QTest::qWait(50); // the last frame's swap
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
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
