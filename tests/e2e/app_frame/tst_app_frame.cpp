// The real window against the sandbox, driven as a user would: the splash, the sign-in card, a
// refused and an accepted sign-in, every drawer entry, the debounced search, sign-out, a sign-up
// with the keyboard alone, and a second start that finds the stored credentials.
#include "frame_driver.h"
#include "sandbox.h"
#include "state_recorder.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "state/general_search_cubit/general_search_cubit.h"

#include <QProcess>
#include <QSettings>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vtl::test;

// Runs one window through a whole session against a sandboxed server: sign-in, guarded routes,
// drawer, search, sign-out, sign-up and a restart in a second process. The private slots run in
// the order they are declared and share the window, the sandbox and the store file, so each test
// starts from the page and sign-in state the one before it left. The lookup helpers search the
// live object tree afresh on every call and give null or an empty string when the target is not
// there, which lets tests poll them until the window catches up. Server traffic is checked through
// the sandbox's journal, cleared just before the step under test.
class TestAppFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Declared before the engine, so it is destroyed after it: the store file's directory outlives
    // the window that uses it.
    QTemporaryDir storeDir;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Owned by the engine as its root object. It must be set to null whenever the engine is reset;
    // the lookups accept a null window and then find nothing.
    QObject *window = nullptr;

    QObject *router() const
    {
        QObject *app = frame::find(window, QStringLiteral("myApp"));
        return app ? app->property("router").value<QObject *>() : nullptr;
    }
    // An empty string when there is no window, app object or router, so a wait on the path keeps
    // polling instead of dereferencing null.
    QString path() const { return router() ? router()->property("path").toString() : QString(); }
    QObject *authentication() const
    {
        QObject *app = frame::find(window, QStringLiteral("myApp"));
        return app ? app->property("authenticationCubit").value<QObject *>() : nullptr;
    }
    QString authState() const { return authentication() ? authentication()->property("stateName").toString() : QString(); }
    // Visible items only, and the first match in a breadth-first walk of the whole window. Pages
    // stay stacked, so a name that several pages use should be looked up with onTop().
    QQuickItem *item(const QString &name) const { return frame::item(window, name); }
    // The item of that name on the page on top.
    QQuickItem *onTop(const QString &name) const
    {
        // Pages are named after their route: at "/home" the search is limited to the item
        // "page:/home". The result is null while that page is missing or not yet visible, so
        // callers that have just navigated should poll.
        QQuickItem *page = item(QStringLiteral("page:") + path());
        return page ? frame::item(page, name) : nullptr;
    }
    bool waitForPath(const QString &wanted) { return waitFor([&] { return path() == wanted; }); }

    // Fills in the card and clicks, but does not wait for the answer; the caller waits for the
    // path or the state it expects. Text left from an earlier attempt does no harm, since typeInto
    // clears each field first. A failing QVERIFY here leaves only this helper, not the calling
    // test.
    void signIn(const QString &password)
    {
        QQuickItem *email = item(QStringLiteral("loginEmailField"));
        QQuickItem *secret = item(QStringLiteral("loginPasswordField"));
        QVERIFY(email && secret);
        frame::typeInto(email, Sandbox::demoEmail);
        frame::typeInto(secret, password);
        frame::click(item(QStringLiteral("loginButton")));
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_app_frame"));
        sandbox = std::make_unique<Sandbox>();
        recordSecret(Sandbox::demoPassword);
        // Settings and store file are set before configureCore, and all three before the QML is
        // loaded, the same order as in AppWindow::start. The store directory is new and nothing is
        // written to it here, so the window comes up signed out.
        VantrelApp::setSettings(sandbox->clientSettings());
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        VantrelApp::configureCore();

        engine = std::make_unique<QQmlApplicationEngine>();
        window = frame::openMainWindow(*engine);
        QVERIFY(window);
    }

    void splashThenSignInCard()
    {
        // The tree is made a moment after the window: until then only the splash is there.
        QVERIFY(frame::showing(item(QStringLiteral("splashScreen"))) || item(QStringLiteral("loginCard")));
        QVERIFY(waitFor([&] { return frame::showing(item(QStringLiteral("loginCard"))); }));
        QVERIFY(!frame::showing(item(QStringLiteral("splashScreen"))));
        QCOMPARE(path(), QStringLiteral("/"));
        QCOMPARE(authState(), QStringLiteral("AuthenticationInitial"));
    }

    // Each row asks for one path and names the path the router must end on. Paths match exactly:
    // "/pools" is a route of the drawer, while "/pools/" lands on "/not-found".
    void guardsWhileSignedOut_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("landed");
        QTest::newRow("home is guarded") << "/home" << "/";
        QTest::newRow("persons is guarded") << "/persons" << "/";
        QTest::newRow("vehicles is not") << "/vehicles" << "/vehicles";
        QTest::newRow("unknown path") << "/nowhere" << "/not-found";
        QTest::newRow("trailing slash is unknown") << "/pools/" << "/not-found";
    }

    void guardsWhileSignedOut()
    {
        QFETCH(QString, asked);
        QFETCH(QString, landed);
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, asked));
        // Compared without waiting: the call is made on the router's own thread and runs directly,
        // so a guard's redirect has to be complete when navigate returns.
        QCOMPARE(path(), landed);
        if (landed == QLatin1String("/not-found")) {
            QQuickItem *text = onTop(QStringLiteral("notFoundText"));
            QVERIFY(text);
            QCOMPARE(text->property("text").toString(), QStringLiteral("Not found"));
            // Inside the frame.
            QVERIFY(onTop(QStringLiteral("customAppBar")));
        }
        // Back to the sign-in page, so that every row starts from the same place and the tests
        // after this one find the login card.
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, QStringLiteral("/")));
        QCOMPARE(path(), QStringLiteral("/"));
        QVERIFY(waitFor([&] { return frame::showing(item(QStringLiteral("loginCard"))); }));
    }

    void emptyEmailSendsNothing()
    {
        // Drops the requests of earlier steps, so the count of 0 below speaks for this click
        // alone.
        sandbox->clearJournal();
        // Typing an empty text still selects and deletes, so this empties the field.
        frame::typeInto(item(QStringLiteral("loginEmailField")), QString());
        frame::click(item(QStringLiteral("loginButton")));
        QVERIFY(!item(QStringLiteral("loginEmailField"))->property("errorText").toString().isEmpty());
        // Time for a wrongly sent request to reach the journal; without it the count could be 0
        // merely because it was read too early.
        QTest::qWait(200);
        QCOMPARE(sandbox->journal(QStringLiteral("identity")).size(), 0);
        QCOMPARE(authState(), QStringLiteral("AuthenticationInitial"));
    }

    void wrongPasswordShowsTheError()
    {
        const QString wrong = QStringLiteral("Not-The-Pass-1");
        recordSecret(wrong);
        signIn(wrong);
        QVERIFY(waitFor([&] { return authState() == QLatin1String("AuthenticationFailed"); }));
        QQuickItem *snack = item(QStringLiteral("snackBar"));
        // The state can change before the snack bar has come up, so its own flag is waited for
        // before the message is read.
        QVERIFY(waitFor([&] { return snack->property("shown").toBool(); }));
        QCOMPARE(snack->property("message").toString(), QStringLiteral("E-mail or password is incorrect"));
        QCOMPARE(path(), QStringLiteral("/"));
    }

    void rightPasswordLandsHome()
    {
        signIn(Sandbox::demoPassword);
        QVERIFY(waitForPath(QStringLiteral("/home")));
        QCOMPARE(authState(), QStringLiteral("AuthenticationAuthenticated"));
        // Reaching "/home" does not prove that the user's name has arrived in the app bar, so the
        // greeting is polled until its full text is right.
        QVERIFY(waitFor([&] {
            QQuickItem *greeting = onTop(QStringLiteral("appBarGreeting"));
            return greeting && greeting->property("text").toString()
                                   == QLatin1String("Hi Dana Demo, Welcome to the VANTREL");
        }));
        QCOMPARE(onTop(QStringLiteral("appBarFirstName"))->property("text").toString(), QStringLiteral("Dana"));
        // The sign-in page stays beneath.
        QCOMPARE(router()->property("pageStack").toStringList(), (QStringList{"/", "/home"}));
        // Uses find() and not item(): the page beneath may be hidden, and item() would skip it.
        QVERIFY(frame::find(window, QStringLiteral("page:/")));
    }

    // One row per drawer entry. Each row opens the drawer of the page the previous row landed on,
    // the first one that of "/home"; the last row leads back there.
    void drawerReachesEveryRoute_data()
    {
        QTest::addColumn<QString>("route");
        // The screen the route shows, named by its objectName.
        QTest::addColumn<QString>("screen");
        QTest::newRow("My Company") << "/hierarchy" << "hierarchyScreen";
        QTest::newRow("Persons") << "/persons" << "personsScreen";
        QTest::newRow("Pools") << "/pools" << "poolsScreen";
        QTest::newRow("Vehicles") << "/vehicles" << "vehiclesGanttScreen";
        QTest::newRow("Vehicle types") << "/vehicletypes" << "vehicleTypesScreen";
        QTest::newRow("Case Types") << "/casetypes" << "caseTypesScreen";
        QTest::newRow("Vehicle list") << "/vehicleslist" << "vehiclesListScreen";
        QTest::newRow("Vehicle Status") << "/vehiclestatus" << "vehicleStatusScreen";
        QTest::newRow("Dashboard") << "/home" << "dashboardScreen";
    }

    void drawerReachesEveryRoute()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        frame::click(onTop(QStringLiteral("appBarMenuButton")));
        // The drawer is a popup and not an item itself, so item() would return null for it; find()
        // returns the plain object.
        QObject *drawer = frame::find(item(QStringLiteral("page:") + path()), QStringLiteral("overlayDrawer"));
        QVERIFY(drawer);
        // Position runs from 0 (closed) to 1 (fully open). A click is aimed at the entry's centre
        // as it is at that moment, so the drawer must have stopped sliding.
        QVERIFY(waitFor([&] { return drawer->property("position").toReal() == 1.0; }));
        QQuickItem *entry = frame::item(drawer->property("contentItem").value<QQuickItem *>(),
                                        QStringLiteral("drawerEntry:") + route);
        QVERIFY(entry);
        frame::click(entry);
        QVERIFY(waitForPath(route));
        // A drawer route replaces the previous one instead of piling up: after "/persons" and then
        // "/pools" the stack is "/", "/pools".
        QCOMPARE(router()->property("pageStack").toStringList(), (QStringList{"/", route}));
        QVERIFY(waitFor([&] { return onTop(screen) != nullptr; }));
    }

    void typedSearchReachesThePageOnce()
    {
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, QStringLiteral("/vehicles")));
        QVERIFY(waitForPath(QStringLiteral("/vehicles")));
        QQuickItem *field = nullptr;
        QVERIFY(waitFor([&] { return (field = onTop(QStringLiteral("searchField"))) != nullptr; }));
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("person, vehicle, organization..."));
        // Looked up below the vehicles page, so that a cubit of the same name on another stacked
        // page cannot be taken for it.
        auto *search = qobject_cast<GeneralSearchCubit *>(
            frame::find(item(QStringLiteral("page:/vehicles")), QStringLiteral("generalSearchCubit")));
        QVERIFY(search);
        // Attached before the first key, so that no state caused by the typing is missed.
        vtl::test::StateRecorder recorder(*search);
        const auto searches = [&] { return recorder.count<GeneralSearchMakeSearch>(); };
        frame::click(field);
        frame::typeText(field->window(), QStringLiteral("van"));
        QVERIFY(waitFor([&] { return searches() > 0; }));
        // Settled: the keystrokes came closer together than the debounce.
        QTest::qWait(700);
        // Three keys give one search: "v" and "va" are overtaken within the debounce and only
        // "van" is sent on.
        QCOMPARE(searches(), 1);
        const auto made = std::find_if(recorder.states().begin(), recorder.states().end(), [](const auto &s) {
            return std::holds_alternative<GeneralSearchMakeSearch>(s);
        });
        QCOMPARE(std::get<GeneralSearchMakeSearch>(*made).text, QStringLiteral("van"));
        QCOMPARE(field->property("placeholderText").toString(), QString());
    }

    void signOutReturnsToSignIn()
    {
        frame::click(onTop(QStringLiteral("userMenuButton")));
        QQuickItem *logout = nullptr;
        // The menu's entries may not exist until it opens, so the entry is looked up again on each
        // poll.
        QVERIFY(waitFor([&] {
            logout = frame::item(item(QStringLiteral("page:") + path()), QStringLiteral("menuLogout"));
            return logout && logout->isVisible() && logout->window();
        }));
        QTest::qWait(300); // the menu's opening transition
        frame::click(logout);
        QVERIFY(waitForPath(QStringLiteral("/")));
        QCOMPARE(authState(), QStringLiteral("AuthenticationUnauthenticated"));
        QVERIFY(waitFor([&] { return frame::showing(item(QStringLiteral("loginCard"))); }));
        // Nobody finds the last user's password in the card; the e-mail address may stay.
        QCOMPARE(item(QStringLiteral("loginPasswordField"))->property("text").toString(), QString());
        QCOMPARE(item(QStringLiteral("loginEmailField"))->property("text").toString(), Sandbox::demoEmail);
    }

    // The sign-up face with the keyboard alone: Tab from field to field, Enter on the button. A
    // confirmation that differs sends nothing; the corrected one registers the account (an
    // application token, the registration, the new user's token) and lands on the new user's
    // home. The user menu then signs out with Down, Down, Enter.
    void signUpWithTheKeyboard()
    {
        // The two differ in the last character only, "1" against "x", so the refusal must come
        // from comparing the whole text.
        const QString password = QStringLiteral("Fresh-Pass-261");
        const QString mistyped = QStringLiteral("Fresh-Pass-26x");
        recordSecret(password);
        recordSecret(mistyped);
        QWindow *win = qobject_cast<QWindow *>(window);
        frame::click(item(QStringLiteral("createAccountButton")));
        QQuickItem *email = nullptr;
        QVERIFY(waitFor([&] { return (email = item(QStringLiteral("signUpEmailField"))) != nullptr; }));
        QTest::qWait(600); // the card's turn
        sandbox->clearJournal();

        frame::click(email->property("controller").value<QQuickItem *>());
        // In the Tab order of the form, and in the same order as the field names below, which are
        // paired with it by index.
        const QStringList typed{QStringLiteral("nora@freight.test"), password, mistyped, QStringLiteral("Nora New"),
                                QStringLiteral("Nora Freight"), QStringLiteral("nora-freight")};
        for (const QString &text : typed) {
            frame::typeText(win, text);
            QTest::keyClick(win, Qt::Key_Tab);
        }
        QQuickItem *button = item(QStringLiteral("signUpButton"));
        // Six texts and six Tabs: the sixth Tab leaves the last field and must land on the button,
        // which the Return below relies on.
        QVERIFY(button->hasActiveFocus());
        const QStringList fields{"signUpEmailField", "signUpPasswordField", "signUpConfirmField",
                                 "signUpNameField", "signUpCompanyField", "signUpAccountField"};
        // Shows that each text reached its own field; one extra or missing Tab stop would shift
        // all the texts after it.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(item(fields[i])->property("text").toString(), typed[i]);
        QTest::keyClick(win, Qt::Key_Return);
        QQuickItem *confirm = item(QStringLiteral("signUpConfirmField"));
        QCOMPARE(confirm->property("errorText").toString(),
                 QStringLiteral("Password and Confirmation Password are not equal"));
        QTest::qWait(300);
        // The journal was cleared before the form was filled in, so 0 covers the typing as well as
        // the refused submit.
        QCOMPARE(sandbox->journal(QStringLiteral("identity")).size(), 0);
        QCOMPARE(authState(), QStringLiteral("AuthenticationUnauthenticated"));

        // Corrected in place: the error goes as the text comes right; Enter in the field submits.
        frame::typeInto(confirm, password);
        QCOMPARE(confirm->property("errorText").toString(), QString());
        QTest::keyClick(win, Qt::Key_Return);
        QVERIFY(waitForPath(QStringLiteral("/home")));
        QCOMPARE(authState(), QStringLiteral("AuthenticationAuthenticated"));
        const QList<JournalEntry> identity = sandbox->journal(QStringLiteral("identity"));
        QStringList seen;
        for (const JournalEntry &entry : identity) {
            // Token requests carry a form body with a grant_type, which is added to the line, as
            // in "POST /connect/token password". The registration has none and stays "POST
            // /register".
            const QString grant = QUrlQuery(QString::fromUtf8(entry.body)).queryItemValue(QStringLiteral("grant_type"));
            seen << entry.method + u' ' + entry.target + (grant.isEmpty() ? QString() : u' ' + grant);
        }
        // Compares the whole list, so an additional, missing or reordered identity request fails
        // the test.
        QCOMPARE(seen, (QStringList{"POST /connect/token client_credentials", "POST /register",
                                    "POST /connect/token password"}));
        QVERIFY(waitFor([&] {
            QQuickItem *greeting = onTop(QStringLiteral("appBarGreeting"));
            return greeting && greeting->property("text").toString() == QLatin1String("Hi Nora New, Welcome to the VANTREL");
        }));

        frame::click(onTop(QStringLiteral("userMenuButton")));
        QObject *menu = frame::find(item(QStringLiteral("page:/home")), QStringLiteral("userMenu"));
        QVERIFY(menu);
        // "opened" becomes true only once the opening transition has ended, so the keys below go
        // to a menu that is ready for them.
        QVERIFY(waitFor([&] { return menu->property("opened").toBool(); }));
        QTest::keyClick(win, Qt::Key_Down);
        QTest::keyClick(win, Qt::Key_Down);
        QTest::keyClick(win, Qt::Key_Return);
        QVERIFY(waitForPath(QStringLiteral("/")));
        QCOMPARE(authState(), QStringLiteral("AuthenticationUnauthenticated"));
        // Read with find(), because the sign-up fields are on the face that is now turned away and
        // item() accepts visible items only.
        for (const QString &field : fields)
            QCOMPARE(frame::find(window, field)->property("text").toString(), QString());
        // The card opens on its sign-in face, not on the face that signed the user up.
        QCOMPARE(frame::find(window, QStringLiteral("authenticationCard"))->property("flipped").toBool(), false);
        QVERIFY(waitFor([&] { return frame::showing(item(QStringLiteral("loginCard"))); }));
        // The same time the card was given for its turn above; only after that must the e-mail
        // field accept input, which the next test needs.
        QTest::qWait(600);
        QVERIFY(frame::item(window, QStringLiteral("loginEmailField"))->isEnabled());
    }

    void secondStartFindsTheStoredCredentials()
    {
        // The previous test ended signed out, so this sign-in puts the credentials into the store
        // again.
        signIn(Sandbox::demoPassword);
        QVERIFY(waitForPath(QStringLiteral("/home")));
        // Closes the first window before the second program opens the same store. The pointer is
        // cleared because the window died with its engine.
        engine.reset();
        window = nullptr;
        {
            // A separate reader of the file, in its own block so that it is closed before the
            // second program starts. On failure the message lists the keys that were found.
            QSettings store(storeDir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
            QVERIFY2(store.contains(QStringLiteral("credentials")), qPrintable(store.allKeys().join(u',')));
        }

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The second program gets the same sandbox addresses and the same store file through its
        // environment, so the stored credentials are what it has to sign in with.
        env.insert(QStringLiteral("VTL_FRAME_CORE_URL"), sandbox->url(QStringLiteral("core")));
        env.insert(QStringLiteral("VTL_FRAME_FLEET_URL"), sandbox->url(QStringLiteral("fleet")));
        env.insert(QStringLiteral("VTL_FRAME_IDENTITY_URL"), sandbox->url(QStringLiteral("identity")));
        env.insert(QStringLiteral("VANTREL_TRUSTED_CLIENT_SECRET"), Sandbox::clientSecret);
        env.insert(QStringLiteral("VTL_FRAME_STORE"), storeDir.filePath(QStringLiteral("store.ini")));
        env.insert(QStringLiteral("VTL_FRAME_PROBE"), QStringLiteral("1"));
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        // From here on the journal holds only what the second program sends, since the first
        // window is gone.
        sandbox->clearJournal();
        second.start(qEnvironmentVariable("VTL_FRAME_RESTART"), {});
        QVERIFY(second.waitForStarted());
        QVERIFY(waitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
        const QString output = QString::fromUtf8(second.readAll());
        // Printed before the exit code is checked, so the second program's messages are in the log
        // when that check fails.
        qInfo().noquote() << output;
        QCOMPARE(second.exitCode(), 0);
        // Signed in without a token request: the stored credentials were enough.
        for (const JournalEntry &entry : sandbox->journal(QStringLiteral("identity")))
            QVERIFY2(!entry.target.contains(QLatin1String("/connect/token")), qPrintable(entry.target));
    }
};

// Creates the application object before the test object, so the engine and its window are
// destroyed while the application still exists.
QTEST_MAIN(TestAppFrame)
#include "tst_app_frame.moc"
