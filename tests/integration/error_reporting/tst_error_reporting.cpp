/*
 * Checks error reporting end to end: failures are raised directly, from QML, from a coroutine and
 * from an event handler, then read back from a sandbox tracker and from the captured log. The
 * slots share one sandbox, and its tracker journal is emptied before a slot runs, so a count
 * covers just that slot's reports. The first slot finds the reporter unconfigured and configures
 * the app; the later ones depend on that. Reports captured directly are run to completion and read
 * at once, while those raised by hooks arrive later and have to be polled for.
 */
#include "sandbox.h"
#include "test_support.h"

#include "app/startup.h"
#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "reporting/error_reporter.h"
#include "reporting/guarded.h"
#include "reporting/util.h"
#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "state/authentication_cubit/authentication_cubit.h"
#include "util/errors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <stdexcept>

using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::run;

namespace {

// The order counts: the lists are compared position by position, so a moved, missing or additional
// key in the extra context fails the tests that use this list.
const QStringList kExtraKeys{QStringLiteral("Locale"),          QStringLiteral("Host name"),
                             QStringLiteral("Version"),         QStringLiteral("OS"),
                             QStringLiteral("flavour"),         QStringLiteral("server_url"),
                             QStringLiteral("app.appName"),     QStringLiteral("app.packageName"),
                             QStringLiteral("app.version"),     QStringLiteral("app.buildNumber")};

// Keeps the object's own iteration order and does not sort, which is what lets a comparison with
// kExtraKeys check order as well as content.
QStringList keysOf(const json::Object &o)
{
    QStringList keys;
    for (const auto &[k, v] : o)
        keys << k;
    return keys;
}

// Fails after a turn of the event loop, so the exception leaves a suspended coroutine.
QCoro::Task<> failLater(QString text)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    // The text is a by-value parameter, so it lives in the coroutine frame and is still there
    // after the suspension, when the caller's temporary is gone.
    throw std::runtime_error(text.toStdString());
}

class ThrowingObject : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Other event types still reach QObject, so the object behaves normally until a User event
        // is delivered.
        if (e->type() == QEvent::User)
            throw std::runtime_error("forced event handler failure");
        return QObject::event(e);
    }
};

} // namespace

class TestErrorReporting : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Holds the store file for this run and is removed with the test object, so the user's own
    // store is left alone.
    QTemporaryDir storeDir;

    // The events the tracker received, in order.
    QList<json::Object> events()
    {
        // Flattens the journal: an envelope can carry several items, and just those whose header
        // type is "event" count. An envelope with two items, one of them an event, adds one
        // payload to the list.
        QList<json::Object> out;
        const json::Value journal = sandbox->control("GET", QStringLiteral("/tracker"));
        for (const json::Value &envelope : journal.toArray()) {
            const json::Object &e = envelope.toObject();
            for (const json::Value &item : e.find(u"items")->toArray()) {
                const json::Object &i = item.toObject();
                if (i.find(u"header")->toObject().find(u"type")->toString() == u"event")
                    out << i.find(u"payload")->toObject();
            }
        }
        return out;
    }

    QList<json::Object> waitForEvents(int count)
    {
        // The outcome of the wait is not checked here. On a timeout the list comes back short and
        // the caller's size comparison fails, so callers must compare the size before they index.
        QList<json::Object> seen;
        vtl::test::waitFor([&] {
            seen = events();
            return seen.size() >= count;
        });
        // A little more time would show a second copy of a report.
        QTest::qWait(100);
        // Read anew, because the list filled during the wait predates the pause. If a report is
        // sent twice, waitForEvents(1) can then return two events and the caller's comparison with
        // 1 fails.
        return events();
    }

    // Returns a reference into the event passed in, so the event must outlive it; callers keep the
    // list of events in a local. The first of the exception values is the one examined.
    static const json::Object &exceptionOf(const json::Object &event)
    {
        return event.find(u"exception")->toObject().find(u"values")->toArray().at(0).toObject();
    }

    // The mechanism type names the hook that caught the failure, which tells a report from the QML
    // hook apart from one made by the guarded context.
    static QString sourceOf(const json::Object &event)
    {
        return exceptionOf(event).find(u"mechanism")->toObject().find(u"type")->toString();
    }

    // An event without contexts gives an empty list, which then fails against kExtraKeys with a
    // readable difference. Where contexts exist, they are expected to hold "extra".
    static QStringList extraKeysOf(const json::Object &event)
    {
        const json::Value *contexts = event.find(u"contexts");
        if (!contexts)
            return {};
        return keysOf(contexts->toObject().find(u"extra")->toObject());
    }

private slots:
    // Stops short of VantrelApp::configure(), because the first slot needs to see the reporter
    // before it is configured. The sandbox comes first, since the client settings are taken from
    // it.
    void initTestCase()
    {
        sandbox = std::make_unique<Sandbox>();
        VantrelApp::setSettings(sandbox->clientSettings());
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        vtl::test::recordSecret(Sandbox::clientSecret);
    }

    // Qt Test calls this before each slot and each data row, so the rows of one slot do not see
    // one another's events.
    void init() { sandbox->control("DELETE", QStringLiteral("/tracker")); }

    // Runs first: the client is configured once per process.
    void reportsBeforeConfigurationWaitForIt()
    {
        LogCapture log;
        // The task starts at this call and is kept, not awaited: it has to stay pending while the
        // reporter is unconfigured.
        auto early = Util::captureError(std::make_exception_ptr(std::runtime_error("early failure")), QString(),
                                        QStringLiteral("test"));
        QVERIFY(!ErrorReporter::instance().isConfigured());
        // Turns the event loop for a while, so a report that did not wait would have had time to
        // reach the tracker.
        QTest::qWait(50);
        QVERIFY(events().isEmpty());

        run(VantrelApp::configure());
        QCOMPARE(log.lines().first(), QStringLiteral("Configuring app with: Flavour.production"));
        QCOMPARE(VantrelApp::instance().appFlavour(), Flavour::production);
        QVERIFY(VantrelApp::localStorage() && VantrelApp::api());
        // The API layer works on a storage object of its own, distinct from the one the app hands
        // out.
        QVERIFY(&VantrelApp::api()->localStorage() != VantrelApp::localStorage());

        // Once configured, the pending report can finish. Running it to its end means the tracker
        // can be read without polling.
        run(std::move(early));
        const auto sent = events();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(exceptionOf(sent[0]).find(u"type")->toString(), QStringLiteral("std::runtime_error"));
        QCOMPARE(exceptionOf(sent[0]).find(u"value")->toString(), QStringLiteral("early failure"));

        // The context is attached later, once gathered; the browser part fails on a desktop.
        QVERIFY(vtl::test::waitFor([] { return ErrorReporter::instance().extra().has_value(); }));
        // Counted after the wait above, when the context has been gathered. Later slots compare
        // the context of their events, so that wait also prepares the ground for them.
        QCOMPARE(log.linesContaining(QStringLiteral("Error getting browser info: ")).size(), 1);
    }

    void extraContextHoldsTenKeysInOrder()
    {
        const json::Object extra = run(Util::getExtraInfo(flavourText(VantrelApp::instance().appFlavour()), VantrelApp::server()));
        QCOMPARE(keysOf(extra), kExtraKeys);
        QCOMPARE(extra.find(u"flavour")->toString(), QStringLiteral("Flavour.production"));
        QCOMPARE(extra.find(u"server_url")->toString(), VantrelApp::server());
        // The context built on demand and the one the reporter stored must have the same keys.
        QCOMPARE(keysOf(*ErrorReporter::instance().extra()), kExtraKeys);
    }

    void successLineCarriesTheEventId()
    {
        LogCapture log;
        run(Util::captureError(std::make_exception_ptr(FormatError(QStringLiteral("bad record"))), QString(),
                               QStringLiteral("test")));
        const auto sent = events();
        QCOMPARE(sent.size(), 1);
        const QString id = sent[0].find(u"event_id")->toString();
        // Compares the whole log, so the success line must be the one line written, and its id
        // must be the one the tracker received.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Captured error with event id: ") + id});
        QCOMPARE(exceptionOf(sent[0]).find(u"type")->toString(), QStringLiteral("FormatError"));
        QCOMPARE(extraKeysOf(sent[0]), kExtraKeys);
    }

    void refusedReportSaysSo_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("500") << false;
        QTest::newRow("connection dropped") << true;
    }

    void refusedReportSaysSo()
    {
        QFETCH(bool, drop);
        json::Object fault{{QStringLiteral("listener"), QStringLiteral("tracker")}, {QStringLiteral("status"), 500}};
        if (drop)
            fault.insert(QStringLiteral("drop"), true);
        sandbox->addFault(fault);
        LogCapture log;
        run(Util::captureError(std::make_exception_ptr(std::runtime_error("lost")), QString(), QStringLiteral("test")));
        // Cleared before the comparison, because a failed comparison leaves the slot, and init()
        // empties the journal but does not remove faults.
        sandbox->clearFaults();
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral("The error report could not be delivered to the error-tracking service")});
    }

    void qmlScriptExceptionIsReportedOnceAndNotPrinted()
    {
        QQmlEngine engine;
        // Installed before the component is created, since Component.onCompleted runs inside
        // create().
        installQmlErrorHook(engine);
        LogCapture log;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem {\n    Component.onCompleted: {\n        throw new Error(\"forced QML failure\")\n    }\n}\n",
                          QUrl(QStringLiteral("qrc:/tests/Throwing.qml")));
        // The exception in the handler does not stop creation: the object still exists afterwards.
        std::unique_ptr<QObject> item(component.create());
        QVERIFY(item);

        const auto sent = waitForEvents(1);
        QCOMPARE(sent.size(), 1);
        const json::Object &exception = exceptionOf(sent[0]);
        QCOMPARE(exception.find(u"type")->toString(), QStringLiteral("Error"));
        QCOMPARE(exception.find(u"value")->toString(), QStringLiteral("forced QML failure"));
        QCOMPARE(sourceOf(sent[0]), QString::fromLatin1(kQmlHookSource));
        const json::Object &frame = exception.find(u"stacktrace")->toObject().find(u"frames")->toArray().at(0).toObject();
        QCOMPARE(frame.find(u"filename")->toString(), QStringLiteral("qrc:/tests/Throwing.qml"));
        QCOMPARE(frame.find(u"lineno")->toInteger(), 4);
        QCOMPARE(extraKeysOf(sent[0]), kExtraKeys);

        QVERIFY(log.linesContaining(QStringLiteral("forced QML failure")).isEmpty());
        QCOMPARE(log.linesContaining(QStringLiteral("Captured error with event id: ")).size(), 1);
    }

    void qmlWarningsStayWarnings()
    {
        QQmlEngine engine;
        installQmlErrorHook(engine);
        LogCapture log;
        QQmlComponent component(&engine);
        // Width is height plus 1 and height is width plus 1, so the bindings can never agree and
        // the engine warns of a loop.
        component.setData("import QtQuick\nItem {\n    id: root\n    width: root.height + 1\n    height: root.width + 1\n}\n",
                          QUrl(QStringLiteral("qrc:/tests/Loop.qml")));
        std::unique_ptr<QObject> item(component.create());
        QVERIFY(item);
        // Waiting for the warning first gives the empty tracker below its meaning: the warning did
        // occur and was not reported.
        QVERIFY(vtl::test::waitFor([&] { return log.contains(QStringLiteral("Binding loop detected")); }));
        QTest::qWait(100);
        QVERIFY(events().isEmpty());
    }

    void coroutineExceptionReachesTheTrackerOnce()
    {
        // Returns before the failure happens, and nothing here awaits the task, so the exception
        // can be seen just through its report.
        runGuarded(failLater(QStringLiteral("forced coroutine failure")));
        const auto sent = waitForEvents(1);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(exceptionOf(sent[0]).find(u"type")->toString(), QStringLiteral("std::runtime_error"));
        QCOMPARE(exceptionOf(sent[0]).find(u"value")->toString(), QStringLiteral("forced coroutine failure"));
        QCOMPARE(sourceOf(sent[0]), QString::fromLatin1(kGuardedSource));
        QCOMPARE(extraKeysOf(sent[0]), kExtraKeys);
    }

    void eventHandlerExceptionReachesTheTracker()
    {
        ThrowingObject target;
        // A posted event is delivered from the event loop, which turns inside waitForEvents(). The
        // target stays on the stack until then, and Qt takes ownership of the event.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        const auto sent = waitForEvents(1);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(exceptionOf(sent[0]).find(u"value")->toString(), QStringLiteral("forced event handler failure"));
        QCOMPARE(sourceOf(sent[0]), QString::fromLatin1(kGuardedSource));
    }

    // The start-up check started from a view: an unreadable store is nobody's to handle but the
    // guarded context's, and the state stays.
    void startCheckFailureFromTheViewIsReported()
    {
        {
            // The inner scope closes this handle, after sync() has written the entry, before the
            // repositories read the store.
            auto store = LocalStorage::openStore();
            store->setValue(QStringLiteral("credentials"), QStringLiteral("not json"));
            store->sync();
        }
        AuthenticationRepository authentication(*VantrelApp::localStorage());
        AccountsRepository accounts(*VantrelApp::api(), *VantrelApp::localStorage());
        AuthenticationCubit cubit(accounts, authentication);
        cubit.startAppStart(QUrl(QStringLiteral("file:///work/")));
        const auto sent = waitForEvents(1);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(exceptionOf(sent[0]).find(u"type")->toString(), QStringLiteral("FormatError"));
        QCOMPARE(sourceOf(sent[0]), QString::fromLatin1(kGuardedSource));
        QCOMPARE(cubit.stateName(), QStringLiteral("AuthenticationInitial"));
        // The store file serves the whole run, so the unreadable record is taken out again.
        LocalStorage::openStore()->remove(QStringLiteral("credentials"));
    }

    void startOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("configFile");
        QTest::addColumn<QUrl>("startUri");
        const QUrl base = baseUri();
        QTest::newRow("none") << QStringList{QStringLiteral("vantrel")} << QString() << base;
        QTest::newRow("config") << QStringList{QStringLiteral("vantrel"), QStringLiteral("--config"), QStringLiteral("/tmp/v.ini")}
                                << QStringLiteral("/tmp/v.ini") << base;
        QTest::newRow("callback")
            << QStringList{QStringLiteral("vantrel"), QStringLiteral("vantrel://callback?code=abc&state=x")} << QString()
            << QUrl(QStringLiteral("vantrel://callback?code=abc&state=x"));
        // A word without a scheme falls back to the base URI, while the callback row, which has
        // one, becomes the start URI.
        QTest::newRow("plain word is no URI") << QStringList{QStringLiteral("vantrel"), QStringLiteral("hello")}
                                              << QString() << base;
    }

    void startOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, configFile);
        QFETCH(QUrl, startUri);
        const StartOptions options = parseArguments(arguments);
        QCOMPARE(options.configFile, configFile);
        QCOMPARE(options.startUri, startUri);
        // The base is a local file without a query, so it cannot be mistaken for a callback, which
        // carries its code and state there.
        QVERIFY(baseUri().isLocalFile() && !baseUri().hasQuery());
    }
};

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    setApplicationInfo();
    // Set after setApplicationInfo(), so these names replace any it sets, and default QSettings do
    // not land in the real application's place.
    QCoreApplication::setOrganizationName(QStringLiteral("VantrelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_error_reporting"));
    TestErrorReporting test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_reporting.moc"
