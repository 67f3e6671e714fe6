// app_frame_pictures <out dir>: pictures of the real window against the sandbox (run under Xvfb):
// the sign-in card, the sign-up face, the frame with the drawer open and pinned at 1400x900 and
// 900x700, and the user menu open.
#include "app_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be imported by name, or the linker may leave it out and
// the engine cannot find its types.
Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;

namespace {

bool openDrawer(const frame::AppWindow &w)
{
    QQuickItem *button = w.item(QStringLiteral("appBarMenuButton"));
    if (!button)
        return false;
    frame::click(button);
    QObject *drawer = w.object(QStringLiteral("overlayDrawer"));
    // Position runs from 0 to 1, so waiting for 1.0 keeps a half-open drawer out of the picture.
    return drawer && waitFor([&] { return drawer->property("position").toReal() == 1.0; });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("app_frame_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    frame::AppWindow w;
    if (!w.start(QStringLiteral("normal"), QSize(1400, 900), frame::AppWindow::Start::SignedOut))
        return 1;
    QQuickWindow *window = w.window;
    const auto shoot = [&](const QString &file) { return w.shoot(file); };
    // The "::" is needed: inside its own initialiser the plain name would mean this lambda, not
    // the function above.
    const auto openDrawer = [&] { return ::openDrawer(w); };

    int failures = 0;
    // A failed picture adds 1 and the run goes on, so the later pictures are still taken.
    failures += !shoot(out + QStringLiteral("/sign-in.png"));

    frame::click(frame::item(window, QStringLiteral("createAccountButton")));
    failures += !shoot(out + QStringLiteral("/sign-up.png"));
    // The login fields are on the other face of the card, so it is turned back and given time
    // before anything is typed.
    frame::click(frame::item(window, QStringLiteral("backToLoginButton")));
    QTest::qWait(700);

    frame::typeInto(frame::item(window, QStringLiteral("loginEmailField")), Sandbox::demoEmail);
    frame::typeInto(frame::item(window, QStringLiteral("loginPasswordField")), Sandbox::demoPassword);
    frame::click(frame::item(window, QStringLiteral("loginButton")));
    // Everything below needs the signed-in frame, so not reaching "/home" ends the run instead of
    // counting as one failure.
    if (!waitFor([&] { return w.path() == QLatin1String("/home"); }))
        return 1;

    // A drawer that does not open counts as one failure and its picture is skipped.
    failures += !openDrawer() || !shoot(out + QStringLiteral("/frame-drawer-1400x900.png"));
    // Escape closes the drawer, so that the next openDrawer() starts from a closed one.
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(500);

    window->resize(900, 700);
    QTest::qWait(300);
    failures += !openDrawer() || !shoot(out + QStringLiteral("/frame-drawer-900x700.png"));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(500);

    // The drawer pinned into the page, at the wide size.
    window->resize(1400, 900);
    QTest::qWait(300);
    if (openDrawer()) {
        // The pin button is clicked only once the drawer is fully open; otherwise the else branch
        // counts the failure.
        frame::click(frame::item(window, QStringLiteral("drawerPinButton")));
        failures += !shoot(out + QStringLiteral("/frame-pinned-1400x900.png"));
    } else {
        ++failures;
    }
    window->resize(900, 700);
    failures += !shoot(out + QStringLiteral("/frame-pinned-900x700.png"));

    // The user menu, wide (two entries) and narrow (with "Settings").
    const auto shootMenu = [&](int width, int height, const QString &file) {
        window->resize(width, height);
        QTest::qWait(300);
        QQuickItem *button = w.item(QStringLiteral("userMenuButton"));
        if (!button)
            return false;
        frame::click(button);
        // The result is held until the menu has been closed, so a failed picture does not leave it
        // open for the next call.
        const bool ok = shoot(file);
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::qWait(400);
        return ok;
    };
    failures += !shootMenu(1400, 900, out + QStringLiteral("/user-menu-1400x900.png"));
    failures += !shootMenu(750, 700, out + QStringLiteral("/user-menu-750x700.png"));
    // The count is folded to 0 or 1, as an exit status keeps only its low 8 bits on Unix: 256
    // failures would read as 0.
    return failures == 0 ? 0 : 1;
}
