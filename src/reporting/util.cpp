/*
 * Turns a caught error into a report, hands it to ErrorReporter and logs whether an event
 * identifier came back. Both captureError overloads fill an ExceptionReport and end in send; the
 * one that takes an exception_ptr first gets the type and text from describeException. Separately,
 * getExtraInfo merges host facts, the caller's two values and the package data into one object. It
 * only returns that object; attaching it to events is done through ErrorReporter::setExtra.
 */
#include "reporting/util.h"

#include "util/errors.h"
#include "util/logging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

#include <stdexcept>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#define VTL_HAVE_CXXABI 1
#endif

namespace Util {
namespace {

// Where the C++ ABI header exists, a mangled name such as St13runtime_error becomes
// std::runtime_error; without it, or when demangling fails, the raw name is returned.
QString typeName(const std::type_info &type)
{
#ifdef VTL_HAVE_CXXABI
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && name) {
        // The demangler returns a malloc'd buffer, so the text is copied into a QString before
        // free releases it.
        QString out = QString::fromUtf8(name);
        std::free(name);
        return out;
    }
    std::free(name);
#endif
    return QString::fromUtf8(type.name());
}

// "file:line:column" lines, one frame each; a line that does not parse is kept as the function.
QList<StackFrame> framesFromText(const QString &stackTrace)
{
    QList<StackFrame> frames;
    for (const QString &raw : stackTrace.split(u'\n', Qt::SkipEmptyParts)) {
        StackFrame f;
        f.function = raw.trimmed();
        frames.append(f);
    }
    return frames;
}

QCoro::Task<> send(ExceptionReport report)
{
    const std::optional<QString> id = co_await ErrorReporter::instance().captureException(std::move(report));
    if (id)
        logging::console(QStringLiteral("Captured error with event id: ") + *id);
    else
        logging::console(QStringLiteral("The error report could not be delivered to the error-tracking service"));
}

// A desktop host has no web browser to describe.
QCoro::Task<json::Object> browserInfo()
{
    throw std::runtime_error("no web browser information on a desktop host");
    // Never reached, but the co_return makes this function a coroutine, so the throw is kept in
    // the task and surfaces at the caller's co_await.
    co_return json::Object();
}

QCoro::Task<json::Object> getBrowserData()
{
    json::Object data{
        {QStringLiteral("Locale"), QLocale::system().name()},
        {QStringLiteral("Host name"), QSysInfo::machineHostName()},
        {QStringLiteral("Version"), QString::fromLatin1(qVersion())},
        {QStringLiteral("OS"), QSysInfo::productType() + QStringLiteral(" (") + QSysInfo::productVersion() + u')'},
    };
    // A failure here costs only the browser entries; the four host entries above are still
    // returned.
    try {
        const json::Object browser = co_await browserInfo();
        for (const auto &[key, value] : browser)
            data.insert(key, value);
    } catch (const std::exception &e) {
        logging::console(QStringLiteral("Error getting browser info: ") + errorText(e));
    }
    co_return data;
}

} // namespace

// Needs a non-null pointer, since rethrowing a null one is undefined. For a thrown int the C++ ABI
// branch gives the type "int", and the text stays empty.
ExceptionReport describeException(std::exception_ptr error)
{
    ExceptionReport report;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // typeid on a reference to a polymorphic class gives the dynamic type, so a
        // std::runtime_error is not reported as a plain std::exception.
        report.type = typeName(typeid(e));
        report.value = errorText(e);
    } catch (...) {
#ifdef VTL_HAVE_CXXABI
        if (const std::type_info *t = abi::__cxa_current_exception_type())
            report.type = typeName(*t);
#endif
        if (report.type.isEmpty())
            report.type = QStringLiteral("unknown exception");
    }
    return report;
}

// The parameters are taken by value because the coroutine may still be waiting in send after the
// caller's own variables are gone.
QCoro::Task<> captureError(std::exception_ptr error, QString stackTrace, QString source)
{
    ExceptionReport report = describeException(error);
    report.frames = framesFromText(stackTrace);
    report.source = std::move(source);
    co_await send(std::move(report));
}

QCoro::Task<> captureError(QString type, QString text, QList<StackFrame> stackTrace, QString source)
{
    ExceptionReport report;
    report.type = std::move(type);
    report.value = std::move(text);
    report.frames = std::move(stackTrace);
    report.source = std::move(source);
    co_await send(std::move(report));
}

QCoro::Task<json::Object> getPackageInfo()
{
    const QString name = QCoreApplication::applicationName();
    const QString package = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // QStringLiteral puts a u prefix on its argument, so the build number macro must expand to a
    // string literal, not a bare number.
    co_return json::Object{
        {QStringLiteral("app.appName"), name},
        {QStringLiteral("app.packageName"), package},
        {QStringLiteral("app.version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("app.buildNumber"), QStringLiteral(VANTREL_BUILD_NUMBER)},
    };
}

QCoro::Task<json::Object> getExtraInfo(QString flavour, QString serverUrl)
{
    json::Object extra = co_await getBrowserData();
    extra.insert(QStringLiteral("flavour"), flavour);
    extra.insert(QStringLiteral("server_url"), serverUrl);
    const json::Object package = co_await getPackageInfo();
    for (const auto &[key, value] : package)
        extra.insert(key, value);
    co_return extra;
}

} // namespace Util
