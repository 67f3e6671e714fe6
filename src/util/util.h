#pragma once

// Error capture and the gathering of the crash-report context.

#include "util/error_reporter.h"
#include "util/json/json.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

namespace Util {

// Reports the error to the error-tracking service, then prints one line saying whether the
// tracker took it (with the event identifier) or not. `source` labels the caller.
QCoro::Task<> captureError(std::exception_ptr error, QString stackTrace, QString source);
// The same for an error known only by its type and text (a script exception of the QML engine).
QCoro::Task<> captureError(QString type, QString text, QList<StackFrame> stackTrace, QString source);

// The "extra" context: ten texts in a fixed order.
QCoro::Task<json::Object> getExtraInfo();
// "app.appName", "app.packageName", "app.version", "app.buildNumber".
QCoro::Task<json::Object> getPackageInfo();

// The type and text of an exception as a report shows them.
ExceptionReport describeException(std::exception_ptr error);

} // namespace Util
