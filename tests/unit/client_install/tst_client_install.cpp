// The client as a user gets it: the informational options answer without a display, the windows
// carry the logo, and cmake --install lays out a client that runs from its prefix.
#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// The defaults describe a failed run. A program that never started or timed out comes back with
// them untouched, so the callers' checks on status and exit code fail.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// Runs `program` with no display of any kind: whatever needs a window system fails there.
Run runWithoutDisplay(const QString &program, const QStringList &arguments)
{
    // The rest of the environment is kept, so the program still finds its libraries and settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: a value such as "offscreen", inherited from the test run,
    // would give the program a platform that needs no display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run run;
    // False covers a program that could not be started as well as one still running after two
    // minutes.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // child is still running.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// An unset variable gives an empty string and no error here; without VTL_CLIENT or VTL_CMAKE the
// failure shows up later as a process that does not start.
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// Whether the picture holds anything but transparent pixels.
bool drawsSomething(const QImage &image)
{
    // Stops at the first pixel with any opacity. A null image has no rows, so it counts as drawing
    // nothing.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// The literals are joined by the compiler, so the macro has to be a string literal itself. The
// line break is part of the comparison.
const QString kVersionLine = QStringLiteral("Vantrel " VTL_EXPECTED_VERSION "\n");

} // namespace

class TestClientInstall : public QObject {
    Q_OBJECT

private slots:
    void informationalOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expectedParts");
        const QStringList help{QStringLiteral("Usage:"), QStringLiteral("--help"), QStringLiteral("--version"),
                               QStringLiteral("--config <file>"), QStringLiteral("uri")};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
        // Help has to win over the option before it; this test creates no x.ini.
        QTest::newRow("--help with a config") << QStringList{QStringLiteral("--config"), QStringLiteral("x.ini"),
                                                             QStringLiteral("--help")} << help;
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QStringList{kVersionLine};
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << QStringList{kVersionLine};
    }

    void informationalOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expectedParts);
        const Run run = runWithoutDisplay(env("VTL_CLIENT"), arguments);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        for (const QString &part : expectedParts)
            QVERIFY2(run.out.contains(part), qPrintable(run.out));
        // Help is checked by its parts only, but the version must be the whole output: an extra
        // line on stdout fails here.
        if (arguments.contains(QStringLiteral("--version")) || arguments.contains(QStringLiteral("-v")))
            QCOMPARE(run.out, kVersionLine);
    }

    // Windows take the application's icon unless they set their own.
    void windowsCarryTheLogo()
    {
        setApplicationIcon();
        QWindow window;
        const QIcon icon = window.icon();
        QVERIFY(!icon.isNull());
        const QImage picture = icon.pixmap(QSize(64, 64)).toImage();
        // An icon may hand out a smaller pixmap than asked for, so the size is checked before the
        // content.
        QCOMPARE(picture.size(), QSize(64, 64));
        QVERIFY(drawsSomething(picture));
    }

    void installLaysOutTheClient()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QProcess install;
        // With both channels merged, the failure message below also holds what cmake wrote to
        // stderr.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(env("VTL_CMAKE"), {QStringLiteral("--install"), env("VTL_BUILD_DIR"), QStringLiteral("--prefix"),
                                         prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());

        const QDir root(prefix.path());
        const QFileInfo binary(root.filePath(QStringLiteral("bin/vantrel")));
        QVERIFY(binary.isFile() && binary.isExecutable());
        const QString desktopPath = root.filePath(QStringLiteral("share/applications/vantrel.desktop"));
        QVERIFY(QFileInfo(desktopPath).isFile());
        const QString iconPath = root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/vantrel.svg"));
        QVERIFY(QFileInfo(iconPath).isFile());

        // The entry starts the installed client and names the installed icon; the windows name
        // the entry.
        QSettings entry(desktopPath, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        // Only the first word is the command; "vantrel %u", for instance, would give "vantrel".
        QCOMPARE(entry.value(QStringLiteral("Exec")).toString().section(u' ', 0, 0), binary.fileName());
        // The entry names its icon without folder or suffix: vantrel.svg has to appear as
        // "vantrel".
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QFileInfo(iconPath).completeBaseName());
        setApplicationIcon();
        // Nothing else in this test sets the desktop file name, so setApplicationIcon() has to set
        // it along with the icon. Qt keeps it without the suffix, which is added here for the
        // comparison.
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(desktopPath).fileName());
        QVERIFY(!QIcon(iconPath).pixmap(QSize(48, 48)).isNull());

        // The installed client runs from its prefix, not from the build tree.
        const Run run = runWithoutDisplay(binary.filePath(), {QStringLiteral("--version")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, kVersionLine);
    }
};

// QWindow and the pixmaps need a GUI application, so the test itself runs with a platform plugin;
// only the clients it starts go without a display.
QTEST_MAIN(TestClientInstall)

#include "tst_client_install.moc"
