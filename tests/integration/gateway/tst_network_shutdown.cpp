// The application's network managers stop their threads while the application object still
// exists. A thread that runs on while it is destroyed may dispatch an event through the half-gone
// application and crash the process at exit.
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/api_client.h"
#include "net/request_config.h"
#include "reporting/error_reporter.h"
#include "reporting/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace vtl::test;

namespace {

// The threads of this process that Qt started for network managers (named after them).
QStringList networkThreads()
{
    QStringList found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess"))
            found.append(task);
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tst_network_shutdown"));
    {
        Sandbox sandbox;
        QTemporaryDir storeDir;
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        VantrelApp::setSettings(sandbox.clientSettings());
        VantrelApp::configureCore();
        run(ErrorReporter::instance().init(VantrelApp::settings().dsn));
        run(VantrelApp::localStorage()->setCredentials(sandbox.issueCredentials()));

        // The shared gateway and the error reporter both send, so both managers run a thread.
        Config whoami;
        whoami.url = QUrl(sandbox.url(QStringLiteral("core")) + QStringLiteral("/Echo/whoami"));
        whoami.response = ResponseBody::json();
        run(VantrelApp::api()->client().request(whoami));
        run(Util::captureError(QStringLiteral("ShutdownCheck"), QStringLiteral("sent before the exit"), {},
                               QStringLiteral("tst_network_shutdown")));
        if (networkThreads().isEmpty()) {
            std::printf("FAIL: no network thread ran, so the check below proves nothing\n");
            return 1;
        }
    }
    app.reset();

    // A thread that has stopped may take a moment to leave the process's list of threads; one
    // that still runs its event loop stays there until the process ends.
    QStringList left = networkThreads();
    for (int i = 0; i < 100 && !left.isEmpty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = networkThreads();
    }
    if (!left.isEmpty()) {
        std::printf("FAIL: %d network thread(s) still run after the application object is gone\n", int(left.size()));
        return 1;
    }
    std::printf("PASS: every network thread stopped with the application object\n");
    return 0;
}
