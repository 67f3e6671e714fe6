// Readies the run for the frame's view tests: one sandbox service for the whole process, the
// client's settings pointing at it and the core configured, so that a MyApp made in QML builds
// its tree. import VantrelTest; touch FrameTest before making a MyApp; FrameTest.setAvatarUrl()
// changes the address that the next MyApp fetches its avatar from.
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QCoreApplication>
#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Run {
    vtl::test::Sandbox sandbox;
    QTemporaryDir storeDir;
};

std::unique_ptr<Run> run;

class FrameTest : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready CONSTANT)
    Q_PROPERTY(QString sandboxAvatarUrl READ sandboxAvatarUrl CONSTANT)
public:
    FrameTest()
    {
        if (run)
            return;
        run = std::make_unique<Run>();
        VantrelApp::setSettings(run->sandbox.clientSettings());
        LocalStorage::setStoreFile(run->storeDir.filePath(QStringLiteral("store.ini")));
        VantrelApp::configureCore();
        // Stopped while the application still runs its event loop machinery.
        qAddPostRoutine([] { run.reset(); });
    }

    bool ready() const { return run && run->sandbox.isRunning(); }
    QString sandboxAvatarUrl() const { return run->sandbox.clientSettings().avatarUrl; }

    // Stores the user's full name, as a sign-in would; the next MyApp reads it.
    Q_INVOKABLE void setUserName(const QString &name)
    {
        vtl::test::run(VantrelApp::localStorage()->setUserName(name));
    }

    Q_INVOKABLE void setAvatarUrl(const QString &url)
    {
        Settings settings = VantrelApp::settings();
        settings.avatarUrl = url;
        VantrelApp::setSettings(settings);
    }
};

void registerFrameTest()
{
    qmlRegisterSingletonType<FrameTest>("VantrelTest", 1, 0, "FrameTest",
                                        [](QQmlEngine *, QJSEngine *) -> QObject * { return new FrameTest; });
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerFrameTest)

#include "frame_test.moc"
