#pragma once

// Error capture and the gathering of the crash-report context.

#include "json/json.h"
#include "reporting/error_reporter.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

namespace Util {

// Reports the error to the error-tracking service, then prints one line saying whether the
// tracker took it (with the event identifier) or not. `source` labels the caller.
QCoro::Task<> captureError(std::exception_ptr error, QString stackTrace, QString source);
// The same for an error known only by its type and text (a script exception of the QML engine).
QCoro::Task<> captureError(QString type, QString text, QList<StackFrame> stackTrace, QString source);

// The "extra" context: ten texts in a fixed order; the run's flavour text and core URL are the
// configuration's to give.
QCoro::Task<json::Object> getExtraInfo(QString flavour, QString serverUrl);
// "app.appName", "app.packageName", "app.version", "app.buildNumber".
QCoro::Task<json::Object> getPackageInfo();

// The type and text of an exception as a report shows them.
ExceptionReport describeException(std::exception_ptr error);

} // namespace Util
