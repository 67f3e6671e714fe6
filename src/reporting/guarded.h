#pragma once

// The guarded context: whatever escapes a task started here (or an event handler, see
// GuardedApplication) is reported through Util::captureError instead of being lost.

#include <QString>

#include <QCoro/QCoroTask>

// The label that reports from the guarded context carry.
inline constexpr const char *kGuardedSource = "runGuarded";

// Keeps the task running to its end; an exception that escapes it is reported with `source`.
// Tasks start eagerly, and one nobody awaits would drop its exception silently: this awaits it.
void runGuarded(QCoro::Task<> task, QString source = QString::fromLatin1(kGuardedSource));

// The same, for callers that want to wait for the task and its report.
QCoro::Task<> guarded(QCoro::Task<> task, QString source = QString::fromLatin1(kGuardedSource));
