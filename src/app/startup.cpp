/*
 * Prepares the process before its windows exist and routes stray errors to Util::captureError.
 * Command-line arguments become a StartOptions value that says whether to print a text or start,
 * and with which settings file and URI. C++ exceptions are caught around event delivery, and QML
 * script exceptions are picked out of the engine's warnings, while other engine messages are
 * printed as before. setApplicationInfo() has to run before parseArguments() for the version text
 * to hold the name and version.
 */
#include "app/startup.h"

#include "reporting/guarded.h"
#include "reporting/util.h"

#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QMessageLogger>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QGuiApplication(argc, argv) {}

// Qt delivers events through this call, so one try block covers the handlers it runs. An exception
// must not travel on through Qt's event loop; after reporting it, false tells Qt that the event
// was not handled.
bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        Util::captureError(std::current_exception(), QString(), QString::fromLatin1(kGuardedSource));
        return false;
    }
}

void setApplicationInfo()
{
    // Qt derives the default QSettings location from these two names, and LocalStorage uses that
    // location when no store file is set. Changing either one would leave existing stored sign-ins
    // behind.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
}

void setApplicationIcon()
{
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/vantrel_icon.svg")));
    // The name of the installed desktop entry, without ".desktop".
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel"));
}

QUrl baseUri()
{
    // With the closing slash, relative references resolve inside the directory; without it they
    // would replace its last part.
    return QUrl::fromLocalFile(QDir::currentPath() + u'/');
}

StartOptions parseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop client of the Vantrel fleet service."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Settings file (INI)."), QStringLiteral("file"));
    parser.addOptions({help, version, config});
    parser.addPositionalArgument(QStringLiteral("uri"), QStringLiteral("Start URI, e.g. an authorization response."));
    // Unknown options are ignored rather than fatal: the desktop may pass its own.
    parser.parse(arguments);

    StartOptions options;
    // Help wins when both options are given. The text is only returned, so printing and exiting
    // are left to the caller.
    if (parser.isSet(help))
        options.infoText = parser.helpText();
    else if (parser.isSet(version))
        options.infoText = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
    // Empty when the option is absent.
    options.configFile = parser.value(config);
    options.startUri = baseUri();
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        // With several positional arguments the last one counts. "C:/data" has the one-letter
        // scheme "c" and "notes.txt" has none, so both leave the working directory as the start
        // URI.
        const QUrl uri(positional.last(), QUrl::StrictMode);
        // A scheme of one letter is a Windows drive, not a URI.
        if (uri.isValid() && uri.scheme().size() > 1)
            options.startUri = uri;
    }
    return options;
}

bool isScriptException(const QString &description)
{
    // Anchored at the start: "TypeError: x" and "Error: x" match, but a message that merely
    // mentions an error further on does not. The static pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("^(?:[A-Z][A-Za-z]*)?Error: "));
    return pattern.match(description).hasMatch();
}

namespace {

// What the engine prints when it is left to print its messages itself.
void printAsEngine(const QQmlError &error)
{
    // Kept in a variable because the logger stores only the pointer; the bytes must live as long
    // as the logger.
    const QByteArray file = error.url().toString().toUtf8();
    QMessageLogger logger(file.constData(), error.line(), nullptr);
    switch (error.messageType()) {
    case QtDebugMsg:
        logger.debug().noquote().nospace() << error.toString();
        break;
    case QtInfoMsg:
        logger.info().noquote().nospace() << error.toString();
        break;
    // Fatal messages are logged as critical, since logging them as fatal would end the process.
    case QtCriticalMsg:
    case QtFatalMsg:
        logger.critical().noquote().nospace() << error.toString();
        break;
    default:
        logger.warning().noquote().nospace() << error.toString();
        break;
    }
}

} // namespace

void installQmlErrorHook(QQmlEngine &engine)
{
    // Otherwise the engine would also print what the handler below reports or prints.
    engine.setOutputWarningsToStandardError(false);
    // The engine is also the context object, so the connection ends with it.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            const QString description = error.description();
            if (!isScriptException(description)) {
                printAsEngine(error);
                continue;
            }
            StackFrame frame;
            frame.file = error.url().toString();
            frame.line = error.line();
            frame.column = error.column();
            // isScriptException() has matched, so the separator exists. "TypeError: a: b" splits
            // at 9 into the type "TypeError" and the message "a: b"; later separators stay in the
            // message.
            const qsizetype colon = description.indexOf(QStringLiteral(": "));
            // Not awaited: the hook hands the error on and does nothing else.
            Util::captureError(description.left(colon), description.mid(colon + 2), {frame},
                               QString::fromLatin1(kQmlHookSource));
        }
    });
}
