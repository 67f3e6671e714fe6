// The frame from the keyboard alone, in the real window against the sandbox: the drawer's entries
// over the page and pinned, the focus after the drawer closes. Every stop the focus makes must be
// on screen, and no QML warning may be printed.
#include "app_window.h"
#include "keyboard_driver.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

using namespace vtl::test;

class TestFrameKeyboard : public QObject {
    Q_OBJECT

    frame::AppWindow app;

    // The window at that size on "/home", with the keyboard on the page.
    void startAt(QSize size)
    {
        app.window->resize(size);
        QVERIFY(waitFor([&] { return app.window->size() == size; }));
        QVERIFY(app.go(QStringLiteral("/home")));
        QVERIFY(waitFor([&] { return focusOnPage(app); }));
    }

    static QString focusedName(QQuickWindow *window)
    {
        QQuickItem *item = window->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    // The focus is on the page on top, on screen, and not in the drawer any more.
    static bool focusOnPage(const frame::AppWindow &app)
    {
        QQuickItem *page = frame::item(app.window, QStringLiteral("page:") + app.path());
        QQuickItem *focused = app.window->activeFocusItem();
        return page && frame::inside(focused, page) && !focused->objectName().startsWith(u"drawerEntry:");
    }

    static bool drawerOpen(const frame::AppWindow &app)
    {
        QObject *drawer = app.object(QStringLiteral("overlayDrawer"));
        return drawer && drawer->property("position").toReal() == 1.0;
    }

    // Tab to the bar's menu button and open the drawer with Space: the first entry takes the keys.
    static void openDrawer(frame::AppWindow &app)
    {
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("appBarMenuButton")), qPrintable(focusedName(app.window)));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return drawerOpen(app); }));
        QCOMPARE(focusedName(app.window), QStringLiteral("drawerEntry:/home"));
        QVERIFY(frame::onScreen(app.window->activeFocusItem()));
    }

    static void expectFocus(QQuickWindow *window, const QString &name)
    {
        QCOMPARE(focusedName(window), name);
        QVERIFY2(frame::onScreen(window->activeFocusItem()), qPrintable(frame::describe(window->activeFocusItem())));
    }

private slots:
    void initTestCase() { QVERIFY(app.start()); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void sizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1400x900") << QSize(1400, 900);
        QTest::newRow("900x700") << QSize(900, 700);
    }

    // Over the page: the arrows and Tab walk the entries, Enter and Space open a route, Escape
    // closes the drawer; each time the keyboard is back on the page.
    void drawerOverThePage_data() { sizes_data(); }
    void drawerOverThePage()
    {
        QFETCH(QSize, size);
        startAt(size);

        openDrawer(app);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(app.window, Qt::Key_Down);
        expectFocus(app.window, QStringLiteral("drawerEntry:/pools"));
        QTest::keyClick(app.window, Qt::Key_Up);
        expectFocus(app.window, QStringLiteral("drawerEntry:/persons"));
        QTest::keyClick(app.window, Qt::Key_Tab);
        expectFocus(app.window, QStringLiteral("drawerEntry:/pools"));
        QTest::keyClick(app.window, Qt::Key_Return);
        QVERIFY(waitFor([&] { return app.path() == QLatin1String("/pools"); }));
        // The grid takes the keyboard once its list is there.
        QVERIFY(waitFor([&] {
            QObject *pools = app.object(QStringLiteral("poolsCubit"));
            return pools && pools->property("phase").toString() == QLatin1String("loaded");
        }));
        QVERIFY2(waitFor([&] { return focusOnPage(app); }), qPrintable(frame::describe(app.window->activeFocusItem())));

        // Escape leaves the route as it was and gives the keyboard back to the page.
        openDrawer(app);
        QTest::keyClick(app.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !drawerOpen(app); }));
        QCOMPARE(app.path(), QStringLiteral("/pools"));
        QVERIFY2(waitFor([&] { return focusOnPage(app); }), qPrintable(frame::describe(app.window->activeFocusItem())));

        openDrawer(app);
        QTest::keyClick(app.window, Qt::Key_End);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(app.window, Qt::Key_Down);
        expectFocus(app.window, QStringLiteral("drawerEntry:/vehiclestatus"));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return app.path() == QLatin1String("/vehiclestatus"); }));
        QVERIFY(waitFor([&] { return focusOnPage(app); }));
    }

    // Pinned from the keyboard (the pin sits before the entries), then the pinned entries are Tab
    // stops of the page and open their routes with Enter.
    void pinnedDrawer()
    {
        startAt(QSize(1400, 900));
        openDrawer(app);
        // Backwards from the first entry; a slow build may still be settling the drawer's focus
        // when the first key arrives, so a few presses are allowed (each checked on screen).
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("drawerPinButton"), Qt::Key_Tab, Qt::ShiftModifier, 3),
                 qPrintable(focusedName(app.window)));
        expectFocus(app.window, QStringLiteral("drawerPinButton"));
        QTest::keyClick(app.window, Qt::Key_Space);
        QQuickItem *pinned = nullptr;
        QVERIFY(waitFor([&] { return frame::showing(pinned = app.item(QStringLiteral("pinnedDrawer"))); }));
        QVERIFY(waitFor([&] { return !drawerOpen(app); }));

        QVERIFY2(frame::keyTo(app.window, QStringLiteral("drawerEntry:/home")), qPrintable(focusedName(app.window)));
        QVERIFY(frame::inside(app.window->activeFocusItem(), pinned));
        QTest::keyClick(app.window, Qt::Key_Down);
        QTest::keyClick(app.window, Qt::Key_Down);
        expectFocus(app.window, QStringLiteral("drawerEntry:/persons"));
        QTest::keyClick(app.window, Qt::Key_Return);
        QVERIFY(waitFor([&] { return app.path() == QLatin1String("/persons"); }));
        QVERIFY(waitFor([&] { return focusOnPage(app); }));
        QVERIFY(!frame::inside(app.window->activeFocusItem(), app.item(QStringLiteral("pinnedDrawer"))));
        QMetaObject::invokeMethod(frame::find(app.window, QStringLiteral("myApp"))->property("drawerCubit").value<QObject *>(),
                                  "unPinDrawer");
    }

    // The sign-in and sign-up faces are taller than a small window: Tab scrolls each field and
    // button into view as it takes the focus. Signs out first, so it runs last.
    void authenticationFormsKeepTheFocusInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x700") << QSize(900, 700);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void authenticationFormsKeepTheFocusInView()
    {
        QFETCH(QSize, size);
        app.window->resize(size);
        QVERIFY(waitFor([&] { return app.window->size() == size; }));
        if (app.path() != QLatin1String("/")) {
            QObject *myApp = frame::find(app.window, QStringLiteral("myApp"));
            QMetaObject::invokeMethod(myApp->property("authenticationCubit").value<QObject *>(), "startLogout");
            QVERIFY(waitFor([&] { return app.path() == QLatin1String("/"); }));
        }
        QQuickItem *card = nullptr;
        QVERIFY(waitFor([&] { return frame::showing(card = app.item(QStringLiteral("loginCard"))); }));
        QQuickItem *email = app.item(QStringLiteral("loginEmailField"));
        frame::click(email->property("controller").value<QQuickItem *>());
        QVERIFY(frame::onScreen(app.window->activeFocusItem()));
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("azureLoginLink")), qPrintable(focusedName(app.window)));
        // Back up to the turn of the card, which shows the sign-up face.
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("createAccountButton"), Qt::Key_Tab, Qt::ShiftModifier),
                 qPrintable(focusedName(app.window)));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return frame::focusedNamed(app.window, QStringLiteral("signUpEmailField")); }));
        QTest::qWait(600); // the card's turn
        QVERIFY(frame::onScreen(app.window->activeFocusItem()));
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("signUpButton")), qPrintable(focusedName(app.window)));
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("backToLoginButton")), qPrintable(focusedName(app.window)));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return frame::focusedNamed(app.window, QStringLiteral("loginEmailField")); }));
        QTest::qWait(600);
    }

    // Runs after the forms: the window shows the sign-in face. The accessibility tree holds its
    // password field as a password field, and nothing of the sign-up face behind it.
    void accessibilityTreeOfTheSignInCard()
    {
        QVERIFY(waitFor([&] { return frame::showing(app.item(QStringLiteral("loginCard"))); }));
        QAccessible::setActive(true);
        QList<QAccessibleInterface *> nodes;
        std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
            if (!node || !node->isValid() || depth > 80)
                return;
            nodes.append(node);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(app.window), 0);
        QVERIFY(!nodes.isEmpty());

        QQuickItem *signUp = frame::find(app.window, QStringLiteral("signUpScreen")) ? qobject_cast<QQuickItem *>(
                                 frame::find(app.window, QStringLiteral("signUpScreen")))
                                                                                     : nullptr;
        QVERIFY(signUp);
        QStringList passwords, fromSignUp;
        for (QAccessibleInterface *node : nodes) {
            auto *item = qobject_cast<QQuickItem *>(node->object());
            if (node->state().invisible)
                continue;
            if (item && frame::inside(item, signUp))
                fromSignUp << node->text(QAccessible::Name);
            if (node->role() == QAccessible::EditableText && node->state().passwordEdit)
                passwords << (item ? item->parentItem()->parentItem()->parentItem()->objectName() : QString());
        }
        // One password field: the sign-in face's.
        QCOMPARE(passwords, QStringList{QStringLiteral("loginPasswordField")});
        QVERIFY2(fromSignUp.isEmpty(), qPrintable(fromSignUp.join(u", ")));
    }

    // The eye is no Tab stop, but Alt+F8 in the field shows and hides the password.
    void passwordEyeHasAShortcut()
    {
        QQuickItem *password = app.item(QStringLiteral("loginPasswordField"));
        QVERIFY(password);
        frame::typeInto(password, QStringLiteral("abc"));
        QQuickItem *input = password->property("controller").value<QQuickItem *>();
        QCOMPARE(input->property("echoMode").toInt(), 2); // TextInput.Password
        QTest::keyClick(app.window, Qt::Key_F8, Qt::AltModifier);
        QCOMPARE(input->property("echoMode").toInt(), 0); // TextInput.Normal
        QTest::keyClick(app.window, Qt::Key_F8, Qt::AltModifier);
        QCOMPARE(input->property("echoMode").toInt(), 2);
        QCOMPARE(password->property("text").toString(), QStringLiteral("abc"));
        QTest::keyClick(app.window, Qt::Key_Tab);
        QVERIFY(!frame::focusedNamed(app.window, QStringLiteral("loginPasswordField")));
    }

    // "Remember My Login" shows when Tab reaches its text.
    void rememberLoginShowsItsFocus()
    {
        QQuickItem *email = app.item(QStringLiteral("loginEmailField"));
        frame::click(email->property("controller").value<QQuickItem *>());
        QVERIFY(frame::keyTo(app.window, QStringLiteral("rememberLoginText")));
        QVERIFY(frame::onScreen(app.item(QStringLiteral("rememberLoginFocus"))));
        QTest::keyClick(app.window, Qt::Key_Tab);
        QVERIFY(!app.item(QStringLiteral("rememberLoginFocus")));
    }
};

QTEST_MAIN(TestFrameKeyboard)
#include "tst_frame_keyboard.moc"
