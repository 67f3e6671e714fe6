#pragma once

// The start-up of the process: arguments, the start URI, the QML error hook and the application
// object whose event handlers run in the guarded context.

#include <QGuiApplication>
#include <QString>
#include <QUrl>

class QQmlEngine;

// An exception that escapes an event handler is reported (guarded context) instead of ending the
// process.
class GuardedApplication : public QGuiApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

struct StartOptions {
    QString configFile; // --config FILE; empty: the per-user default file
    QUrl startUri;      // a URL given as the last argument, else the working directory's file URI
    QString infoText;   // --help or --version: what to print instead of starting; else empty
};

// The organisation and application names, the version.
void setApplicationInfo();

// The icon of every window and the desktop entry the windows belong to.
void setApplicationIcon();

// The process's base URI on the desktop: the working directory as a file URI (with a closing slash).
QUrl baseUri();

StartOptions parseArguments(const QStringList &arguments);

// Hands the engine's script exceptions to Util::captureError (source kQmlHookSource) and
// stops the engine printing them; every other message of the engine (binding loops, failed
// assignments, missing files) is still printed as the warning it is.
void installQmlErrorHook(QQmlEngine &engine);

// The label of reports that come from the hook.
inline constexpr const char *kQmlHookSource = "qmlErrorHook";

// Whether an engine message is an uncaught script exception ("TypeError: ...", "Error: ...").
bool isScriptException(const QString &description);
