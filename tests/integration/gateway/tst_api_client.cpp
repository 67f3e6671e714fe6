/*
 * Sends real requests through the API client to a sandbox server, then checks the result or
 * exception, the log lines and the journal of what arrived. Before a slot runs, the sandbox is
 * reset and a new storage and client are made, so a slot that needs a user's token stores
 * credentials first. Faults set in the sandbox choose the status, body, delay or dropped
 * connection that a path answers with. The store file outlives these resets, so a further
 * LocalStorage made inside a slot shows what the next start of the application would find.
 */
#include "sandbox.h"
#include "service_stack.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "json/json_reader.h"
#include "net/api_calls.h"
#include "net/api_client.h"
#include "net/network.h"
#include "util/errors.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QCoro/QCoroTask>

using vtl::test::FixedConnectivity;
using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::run;

class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    QTemporaryDir storeDir;
    std::unique_ptr<LocalStorage> storage;
    // Points into the checker the client owns, so that a slot can change its answer. It is valid
    // just as long as that client and is set again in init().
    FixedConnectivity *connectivity = nullptr;
    // Holds a raw pointer to the storage. Declared after it, the client is destroyed first when
    // the test object goes.
    std::unique_ptr<ApiClient> client;

    QString core(const QString &path) const { return sandbox->url(QStringLiteral("core")) + path; }

    // Leaves the request method at its default, which the log lines show as GET, and asks for a
    // JSON answer. A Config without that response setting yields no parsed document.
    Config get(const QString &url)
    {
        Config c;
        c.url = QUrl(url);
        c.response = ResponseBody::json();
        return c;
    }

    // Faults answer in place of the service's routes, on any path of the core listener.
    void fault(const QString &path, int status, const json::Object &extra = {})
    {
        json::Object f{{QStringLiteral("listener"), QStringLiteral("core")}, {QStringLiteral("path"), path},
                       {QStringLiteral("status"), status}};
        // The additional fields join the three basic ones in the same object, such as a delay, a
        // body or a method that narrows the match.
        for (const auto &[k, v] : extra)
            f.insert(k, v);
        sandbox->addFault(f);
    }

    // Runs the store operation to its end, so the credentials are in place before the next request
    // is made.
    void signIn() { run(storage->setCredentials(sandbox->issueCredentials())); }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_api_client"));
        sandbox = std::make_unique<Sandbox>();
        // The settings go in before configureCore(), and the store file is chosen before init()
        // makes the first LocalStorage.
        VantrelApp::setSettings(sandbox->clientSettings());
        VantrelApp::configureCore();
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
    }

    void init()
    {
        sandbox->reset();
        storage = std::make_unique<LocalStorage>();
        auto fixed = std::make_unique<FixedConnectivity>();
        // Taken before the move, since the unique_ptr is empty once the client owns the checker.
        connectivity = fixed.get();
        client = std::make_unique<ApiClient>(std::move(fixed), storage.get(), VantrelApp::clientId());
    }

    void getLogsItsLinesInOrder()
    {
        // Done before the capture starts, so nothing that storing credentials may log gets into
        // the exact list compared below.
        signIn();
        LogCapture log;
        const ApiResult result = run(client->request(get(core(QStringLiteral("/Echo/whoami")))));
        QVERIFY(result.json->root().is_object());
        const QString url = core(QStringLiteral("/Echo/whoami"));
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("[GET] Sending request: %1 with body: null").arg(url),
                                           QStringLiteral("Is logged in: true"),
                                           QStringLiteral("[GET] Received: OK [200] - %1").arg(url)}));
        // Developer lines are captured apart from the console lines, so this message does not
        // appear in the list above.
        QCOMPARE(log.developerLines(), QStringList{QStringLiteral("Checking credentials...")});
        const auto sent = sandbox->journal(QStringLiteral("core"));
        QCOMPARE(sent.size(), 1);
        // The token sent must be the one in storage, not just some bearer token.
        QCOMPARE(sent[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + storage->credentials()->accessToken);
    }

    void postSendsItsBodyAndNeverLogsThePassword()
    {
        signIn();
        fault(QStringLiteral("/register-test"), 201, {{QStringLiteral("body"), QStringLiteral("{}")}});
        LogCapture log;
        Config c;
        c.requestMethod = RequestMethod::post;
        c.url = QUrl(core(QStringLiteral("/register-test")));
        c.headers.insert(QStringLiteral("x-tenant"), QStringLiteral("t-1"));
        // The accented letters make the UTF-8 length differ from the character count, which the
        // length check below relies on.
        c.body = RequestBody::json({{QStringLiteral("Email"), QStringLiteral("zoë@example.test")},
                                    {QStringLiteral("FullName"), QStringLiteral("Zoë Ångström")},
                                    {QStringLiteral("Password"), QStringLiteral("s3cret-Pässword")}});
        vtl::test::recordSecret(QStringLiteral("s3cret-Pässword"));
        const ApiResult result = run(client->request(c));
        QCOMPARE(result.raw.statusCode, 201);
        // This Config sets no response, so the body of the 201 is not parsed although it is valid
        // JSON.
        QVERIFY(!result.json);
        // The logged body leaves out the Password entry altogether rather than masking its value,
        // while the request itself still carries it.
        QCOMPARE(log.lines().first(), QStringLiteral("[POST] Sending request: %1 with body: {\"Email\":\"zoë@example.test\",\"FullName\":\"Zoë Ångström\"}").arg(c.url.toString()));
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(QStringLiteral("Pässword")));

        const auto sent = sandbox->journal(QStringLiteral("core")).first();
        const QByteArray expected = c.body->getBody();
        QCOMPARE(sent.body, expected);
        // "Zoë Ångström" alone has 12 characters but 15 bytes, as three of its letters take two
        // bytes. A length counted in characters would cut the body short.
        QCOMPARE(sent.header(QStringLiteral("Content-Length")).toInt(), expected.size()); // bytes, not characters
        QVERIFY(expected.size() > QString::fromUtf8(expected).size());
        QCOMPARE(sent.header(QStringLiteral("Content-Type")), QStringLiteral("application/json; charset=utf-8"));
        // Compares the list of values, so a header sent twice would fail here.
        QCOMPARE(sent.headerValues(QStringLiteral("x-tenant")), QStringList{QStringLiteral("t-1")});
    }

    void errorAnswersBecomeErrorRecords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("type");
        // The number of lines logged beyond the usual four: 0 for a status with a type of its own,
        // 5 for one that falls to unknown. 503 is among the unknown ones although 502 has a type.
        QTest::addColumn<int>("extraLines");
        QTest::addColumn<QString>("kind");
        QTest::newRow("400") << 400 << QStringLiteral("Bad Request") << int(ErrorType::badRequest) << 0 << "badRequest";
        QTest::newRow("401") << 401 << QStringLiteral("Unauthorized") << int(ErrorType::unauthorized) << 0 << "unauthorized";
        QTest::newRow("403") << 403 << QStringLiteral("Forbidden") << int(ErrorType::forbidden) << 0 << "forbidden";
        QTest::newRow("404") << 404 << QStringLiteral("Not Found") << int(ErrorType::notFound) << 0 << "notFound";
        QTest::newRow("500") << 500 << QStringLiteral("Internal Server Error") << int(ErrorType::internalServerError) << 0
                             << "internalServerError";
        QTest::newRow("502") << 502 << QStringLiteral("Bad Gateway") << int(ErrorType::badGateway) << 0 << "badGateway";
        QTest::newRow("503") << 503 << QStringLiteral("Service Unavailable") << int(ErrorType::unknown) << 5 << "unknown";
        QTest::newRow("418") << 418 << QStringLiteral("I'm a teapot") << int(ErrorType::unknown) << 5 << "unknown";
    }
    void errorAnswersBecomeErrorRecords()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(int, type);
        QFETCH(int, extraLines);
        QFETCH(QString, kind);
        signIn();
        // The body is sent with the error status so that the test can see it parsed into the
        // exception's data.
        fault(QStringLiteral("/Persons"), status, {{QStringLiteral("body"), QStringLiteral("{\"title\":\"x\"}")}});
        const Config c = get(core(QStringLiteral("/Persons")));
        LogCapture log;
        try {
            run(client->request(c));
            QFAIL("an error answer succeeded");
        } catch (const VantrelError &e) {
            QCOMPARE(int(e.type), type);
            QCOMPARE(e.statusCode, status);
            QCOMPARE(e.reasonPhrase, reason);
            // The exception carries the request it belongs to, so a handler can tell which call
            // failed.
            QCOMPARE(e.config, c);
            QCOMPARE(e.data, (json::Object{{QStringLiteral("title"), QStringLiteral("x")}}));
        }
        const QStringList lines = log.lines();
        // Comes before the indexing below, which needs these lines to exist. A 404 gives 4 lines,
        // indexes 0 to 3; a 418 gives 4 + 5 = 9, indexes 0 to 8.
        QCOMPARE(lines.size(), 4 + extraLines);
        QCOMPARE(lines[2], QStringLiteral("[GET] Received: %1 [%2] - %3").arg(reason).arg(status).arg(c.url.toString()));
        QCOMPARE(lines[3], QStringLiteral("Processing error : [%1] - %2").arg(status).arg(reason));
        if (extraLines) {
            QCOMPARE(lines[4], QStringLiteral("UNKNOWN ERROR! %1 - [%2]").arg(status).arg(reason));
            QCOMPARE(lines[5], QStringLiteral("URL: ") + c.url.toString());
            // Shows the headers the caller set, here none. The Authorization header the client
            // adds is not in this line, so the token stays out of the log.
            QCOMPARE(lines[6], QStringLiteral("Headers: {}"));
            QCOMPARE(lines[7], QStringLiteral("Body: null"));
            // The data is printed as a plain map without quotes, not as JSON.
            QCOMPARE(lines[8], QStringLiteral("Data json: {title: x}"));
        }
        // The console names the error by its class alone; the developer log says which call it was.
        QVERIFY(log.developerLines().contains(
            QStringLiteral("Service error: GET /Persons, status %1, kind %2").arg(status).arg(kind)));
    }

    // A write whose connection drops before its answer is sent once and fails as a lost
    // connection. The GET before it leaves a kept-alive connection, on which the HTTP layer would
    // otherwise send any request again, a DELETE included.
    void writesAreSentOnceWhenTheConnectionDrops_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("POST") << int(RequestMethod::post) << QStringLiteral("/Persons");
        QTest::newRow("PUT") << int(RequestMethod::put) << QStringLiteral("/Persons/p-1");
        QTest::newRow("DELETE") << int(RequestMethod::delete_) << QStringLiteral("/Persons/p-1");
    }
    void writesAreSentOnceWhenTheConnectionDrops()
    {
        QFETCH(int, method);
        QFETCH(QString, path);
        signIn();
        run(client->request(get(core(QStringLiteral("/Echo/whoami")))));
        Config c;
        c.requestMethod = RequestMethod(method);
        c.url = QUrl(core(path));
        // POST and PUT carry a body and DELETE does not, so both shapes of write are covered.
        if (c.requestMethod != RequestMethod::delete_)
            c.body = RequestBody::json({{QStringLiteral("FirstName"), QStringLiteral("Once")}});
        // The fault is tied to the method of the row. With the drop set, the status given here
        // does not reach the client.
        fault(path, 500, {{QStringLiteral("method"), c.method()}, {QStringLiteral("drop"), true}});
        // Removes the warm-up GET from the journal, so the count below is of the write alone.
        sandbox->clearJournal();
        QVERIFY_THROWS_EXCEPTION(net::ConnectionLostError, run(client->request(c)));
        const auto sent = sandbox->journal(QStringLiteral("core"));
        // A write sent again after the drop would make this 2, and could then be carried out twice
        // by a real service.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, c.method());
        QCOMPARE(sent[0].target, path);
    }

    // Whether answers are awaited settles at the end of a turn of the event loop: true while a
    // request is out, still true when a request is sent at once on another's answer, false once
    // the last one has its answer, a failure too.
    void awaitingAnswersFollowsTheRequestsOut()
    {
        signIn();
        // Answers once and late, so the first request is out for a while before the second one
        // follows it.
        fault(QStringLiteral("/Echo/whoami"), 200, {{QStringLiteral("json"), json::Object{}}, {QStringLiteral("delay_ms"), 150},
                                                    {QStringLiteral("times"), 1}});
        fault(QStringLiteral("/Echo/broken"), 500, {{QStringLiteral("delay_ms"), 100}});
        QList<bool> seen;
        // Records the value at the moment of the signal, so the list shows the whole sequence of
        // changes and not just the last state.
        connect(client.get(), &ApiClient::awaitingAnswersChanged, this,
                [&] { seen.append(client->awaitingAnswers()); });
        QVERIFY(!client->awaitingAnswers());
        bool awaitedDuring = false;
        // The coroutine reads its captures through this closure, so the closure must stay alive
        // until the coroutine ends. Keeping it in a named local does that.
        auto chained = [&]() -> QCoro::Task<> {
            co_await client->request(get(core(QStringLiteral("/Echo/whoami"))));
            // Read straight after the first answer, before the turn of the event loop has ended,
            // so it is still true with no request out.
            awaitedDuring = client->awaitingAnswers();
            try {
                co_await client->request(get(core(QStringLiteral("/Echo/broken"))));
            } catch (const VantrelError &) {
            }
        };
        run(chained());
        QVERIFY(awaitedDuring);
        // Waited for, because the change to false comes after the last answer and not together
        // with it.
        QVERIFY(vtl::test::waitFor([&] { return !client->awaitingAnswers(); }));
        // One change each way. If the state had dropped between the two requests, the list would
        // be true, false, true, false.
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

    // Reads go out from a thread of their own: a client that goes with a read still out ends it
    // there, and its caller learns that no answer came.
    void aClientThatGoesEndsItsReads()
    {
        signIn();
        // Long enough that the answer is still outstanding when the client is destroyed.
        fault(QStringLiteral("/Echo/whoami"), 200, {{QStringLiteral("json"), json::Object{}}, {QStringLiteral("delay_ms"), 3000}});
        bool answered = false;
        bool ended = false;
        auto read = [&]() -> QCoro::Task<> {
            try {
                co_await client->request(get(core(QStringLiteral("/Echo/whoami"))));
                answered = true;
            } catch (const TransportError &) {
                ended = true;
            }
        };
        // The task starts here and is held, not run, so the slot can destroy the client while the
        // read is suspended.
        QCoro::Task<> reading = read();
        // Waits until the sandbox has the request. Without this, the client could go before
        // anything was sent, which is another case.
        QVERIFY(vtl::test::waitFor([&] { return !sandbox->journal(QStringLiteral("core")).isEmpty(); }));
        client.reset();
        // Either outcome ends the wait, so an unexpected answer shows up in the checks below
        // without waiting for the timeout.
        QVERIFY(vtl::test::waitFor([&] { return ended || answered; }));
        QVERIFY(ended);
        QVERIFY(!answered);
    }

    void badBodiesFailWithTheirOwnErrors()
    {
        signIn();
        // A successful GET whose body is empty or not UTF-8 is a format error, not a VantrelError.
        fault(QStringLiteral("/Empty"), 204);
        // The GET asks for JSON, and an empty body is not a JSON document, so the successful
        // status does not help.
        QVERIFY_THROWS_EXCEPTION(FormatError, run(client->request(get(core(QStringLiteral("/Empty"))))));
        // Base64 lets the fault carry raw bytes that a JSON string could not hold.
        fault(QStringLiteral("/Latin1"), 200, {{QStringLiteral("body_b64"), QStringLiteral("/w==")}});
        QVERIFY_THROWS_EXCEPTION(FormatError, run(client->request(get(core(QStringLiteral("/Latin1"))))));
        // An error status does not hide an undecodable body: the format error comes out in place
        // of the VantrelError for the 500.
        fault(QStringLiteral("/BadError"), 500, {{QStringLiteral("body_b64"), QStringLiteral("/w==")}});
        QVERIFY_THROWS_EXCEPTION(FormatError, run(client->request(get(core(QStringLiteral("/BadError"))))));
        // A bare array is a fine answer.
        fault(QStringLiteral("/Lookup"), 200, {{QStringLiteral("body"), QStringLiteral("[{\"Id\":1}]")}});
        QVERIFY(run(client->request(get(core(QStringLiteral("/Lookup"))))).json->root().is_array());
        // A DELETE answered 204 with nothing completes.
        fault(QStringLiteral("/Gone"), 204);
        // Unlike the GET to /Empty, this Config asks for no JSON, so the same empty 204 is a
        // success.
        Config del;
        del.requestMethod = RequestMethod::delete_;
        del.url = QUrl(core(QStringLiteral("/Gone")));
        QCOMPARE(run(client->request(del)).raw.statusCode, 204);
        // No answer at all is the transport's error.
        fault(QStringLiteral("/Dropped"), 200, {{QStringLiteral("drop"), true}});
        QVERIFY_THROWS_EXCEPTION(TransportError, run(client->request(get(core(QStringLiteral("/Dropped"))))));
    }

    void largeAnswersAreReadWhereTheyAreParsed_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("readThere");
        QTest::addColumn<bool>("readFails");
        // The last two rows pad by the threshold itself, so with the rest of the JSON around the
        // padding the body is above it.
        QTest::newRow("small: read by the caller") << 1000 << false << false;
        QTest::newRow("large: read on the parsing thread") << int(ApiResult::kOffThreadBytes) << true << false;
        QTest::newRow("large, bad records: the read's error") << int(ApiResult::kOffThreadBytes) << true << true;
    }

    void largeAnswersAreReadWhereTheyAreParsed()
    {
        QFETCH(int, padding);
        QFETCH(bool, readThere);
        QFETCH(bool, readFails);
        signIn();
        fault(QStringLiteral("/Padded"), 200,
              {{QStringLiteral("body"), QStringLiteral(R"({"Pad":"@FILL@","Data":[1,2,3]})")},
               {QStringLiteral("fill_bytes"), padding}});
        Config c = get(core(QStringLiteral("/Padded")));
        // The defaults tell that the reader did not run: a null thread, and -1, which no array
        // size can be.
        struct Seen {
            QThread *thread = nullptr;
            qsizetype items = -1;
        };
        // Shared with the callback, which is copied into the Config and may run on another thread,
        // so the record lives as long as either side needs it.
        auto seen = std::make_shared<Seen>();
        // Receives the document on the thread that parsed it and must take what it needs there,
        // since the document is not handed on afterwards.
        c.readOffThread = [seen, readFails](const json::Document &document) {
            seen->thread = QThread::currentThread();
            // Thrown after the thread is noted, so the test can show that the failure came from
            // the worker.
            if (readFails)
                throw FormatError(QStringLiteral("bad record"));
            seen->items = qsizetype(document.root()["Data"].get_array().size());
        };
        if (readFails) {
            // An exception thrown by the reader on the worker travels back and is raised again at
            // the caller who awaits the request.
            QVERIFY_THROWS_EXCEPTION(FormatError, run(client->request(c)));
            QVERIFY(seen->thread && seen->thread != QThread::currentThread());
            // The request threw, so there is no result for the checks below.
            return;
        }
        const ApiResult result = run(client->request(c));
        // Tells the caller which case applies: true means the callback has done the reading, false
        // means the document is in the result and the caller has to read it.
        QCOMPARE(result.decodeOffThread(), readThere);
        if (readThere) {
            // Read on a worker, and the document is freed there, not handed on.
            QVERIFY(seen->thread && seen->thread != QThread::currentThread());
            QCOMPARE(seen->items, 3);
            QVERIFY(!result.json);
        } else {
            // For a small answer the callback is not called at all, even though it was set, so a
            // caller must be ready to read the document too.
            QVERIFY(!seen->thread);
            QVERIFY(result.json->root()["Data"].is_array());
        }
    }

    void noNetworkSendsNothing()
    {
        signIn();
        connectivity->answer = ConnectivityResult::none;
        const Config c = get(core(QStringLiteral("/Echo/whoami")));
        LogCapture log;
        try {
            run(client->request(c));
            QFAIL("sent without a network");
        } catch (const VantrelError &e) {
            // Equal to an error built from the type and the request alone, so it carries no status
            // or reason from a server.
            QCOMPARE(e, VantrelError(ErrorType::noConnection, c));
        }
        // The connectivity check comes before the request line is logged, so the log does not
        // claim a request that was not sent.
        QVERIFY(log.linesContaining(QStringLiteral("] Sending request: ")).isEmpty());
        QVERIFY(log.linesContaining(QStringLiteral("] Received: ")).isEmpty());
        QVERIFY(sandbox->journal().isEmpty());

        // A checker that cannot tell counts as reachable.
        connectivity->answer = ConnectivityResult::unknown;
        QVERIFY(run(client->request(c)).json);
    }

    void expiredCredentialsAreRefreshedOnceAndStored()
    {
        oauth::Credentials expired = sandbox->issueCredentials();
        // One second in the past, so the token counts as expired as soon as a request looks at it.
        expired.expiration = QDateTime::currentMSecsSinceEpoch() - 1000;
        run(storage->setCredentials(expired));
        sandbox->clearJournal();

        // Two requests find the credentials expired together; they share one refresh.
        LogCapture log;
        // Both tasks are started before either is run to its end; awaiting the first before
        // starting the second would let the second find fresh credentials.
        auto a = client->request(get(core(QStringLiteral("/Echo/whoami"))));
        auto b = client->request(get(core(QStringLiteral("/Tenants"))));
        run(std::move(a));
        run(std::move(b));

        // Both requests log that they found the credentials expired, yet the identity server sees
        // one token request, because the second waits for the refresh already under way.
        QCOMPARE(log.developerLines().count(QStringLiteral("Credentials expired, refreshing...")), 2);
        const auto tokenRequests = sandbox->journal(QStringLiteral("identity"));
        QCOMPARE(tokenRequests.size(), 1);
        const QString form = QString::fromUtf8(tokenRequests[0].body);
        QVERIFY(form.startsWith(QStringLiteral("grant_type=refresh_token&refresh_token=")));
        QVERIFY(form.endsWith(QStringLiteral("&client_id=vantrel-desktop")));
        QVERIFY(tokenRequests[0].header(QStringLiteral("Authorization")).isEmpty()); // public client: no secret

        // Read after both requests are done, so this is the pair the refresh stored.
        const oauth::Credentials fresh = *storage->credentials();
        vtl::test::recordSecret(fresh.accessToken);
        vtl::test::recordSecret(fresh.refreshToken.value_or(QString()));
        QVERIFY(fresh.accessToken != expired.accessToken);
        QVERIFY(!fresh.isExpired());
        for (const auto &sent : sandbox->journal(QStringLiteral("core")))
            QCOMPARE(sent.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + fresh.accessToken);

        // The store holds the new credentials for the next run.
        LocalStorage nextRun;
        // A second storage object has to read the store file, which shows that the refresh was
        // written and not just kept in memory.
        QCOMPARE(run(nextRun.getCredentials()), fresh);
    }

    // The user signs out (or signs in anew) while the token endpoint is still answering a refresh:
    // the refresh stores nothing, and the requests that waited for it fail with tokenExpired.
    void credentialsChangedDuringARefreshStayChanged_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("sign-out") << false;
        QTest::newRow("another sign-in") << true;
    }
    void credentialsChangedDuringARefreshStayChanged()
    {
        QFETCH(bool, signInAgain);
        oauth::Credentials expired = sandbox->issueCredentials();
        expired.expiration = QDateTime::currentMSecsSinceEpoch() - 1000;
        run(storage->setCredentials(expired));
        sandbox->clearJournal();
        // Holds the token answer back for 1.5 seconds, which gives the slot time to change the
        // credentials in the middle of the refresh.
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("identity")},
                           {QStringLiteral("path"), QStringLiteral("/connect/token")},
                           {QStringLiteral("delay_ms"), 1500}});

        auto first = client->request(get(core(QStringLiteral("/Echo/whoami"))));
        auto second = client->request(get(core(QStringLiteral("/Tenants"))));
        // The change must come after the refresh has been sent. Made earlier, it would affect
        // which credentials the requests start with.
        QVERIFY(vtl::test::waitFor([&] { return !sandbox->journal(QStringLiteral("identity")).isEmpty(); }));
        const oauth::Credentials other = sandbox->issueCredentials();
        if (signInAgain)
            run(storage->setCredentials(other));
        else
            run(storage->deleteCredentials());

        // Loops over pointers because a task can be moved but not copied, and an initializer list
        // would need copies.
        for (auto *task : {&first, &second}) {
            try {
                run(std::move(*task));
                QFAIL("a request went out with the refreshed credentials");
            } catch (const VantrelError &e) {
                // Equality includes the request, and this error is built without one, unlike the
                // noConnection error, which carries it.
                QCOMPARE(e, VantrelError(ErrorType::tokenExpired));
            }
        }
        QVERIFY(sandbox->journal(QStringLiteral("core")).isEmpty());
        // Signing in again must leave the new credentials, and signing out must leave none; the
        // late refresh answer may overwrite neither.
        const std::optional<oauth::Credentials> expected = signInAgain ? std::optional(other) : std::nullopt;
        QCOMPARE(storage->credentials(), expected);
        QCOMPARE(run(LocalStorage().getCredentials()), expected); // what the next start finds
    }

    void expiredCredentialsWithoutRefreshTokenSendNothing()
    {
        oauth::Credentials expired = sandbox->issueCredentials();
        expired.expiration = QDateTime::currentMSecsSinceEpoch() - 1000;
        // Without a refresh token there is nothing to send to the token endpoint, so the request
        // has to fail at once.
        expired.refreshToken.reset();
        run(storage->setCredentials(expired));
        sandbox->clearJournal();
        LogCapture log;
        // Tried twice, so that the first failure is shown to leave the state as it was: the second
        // attempt must end the same way.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                run(client->request(get(core(QStringLiteral("/Echo/whoami")))));
                QFAIL("sent with expired credentials");
            } catch (const VantrelError &e) {
                QCOMPARE(e, VantrelError(ErrorType::tokenExpired));
            }
        }
        QVERIFY(log.linesContaining(QStringLiteral("] Sending request: ")).isEmpty());
        // Covers a token request as well as the call itself: neither may have gone out.
        QVERIFY(sandbox->journal().isEmpty());
        QCOMPARE(storage->credentials(), expired); // the user stays signed in
    }

    void authorizationHeaderFollowsWhoIsSignedIn()
    {
        fault(QStringLiteral("/register-test"), 200, {{QStringLiteral("body"), QStringLiteral("{}")}});
        Config c = get(core(QStringLiteral("/register-test")));
        // Sends the same request anew and returns the values of its Authorization header. An empty
        // list means no such header, and two values would show a duplicate.
        auto sentAuthorization = [&] {
            sandbox->clearJournal();
            run(client->request(c));
            return sandbox->journal(QStringLiteral("core")).first().headerValues(QStringLiteral("Authorization"));
        };
        LogCapture log;
        // Nobody is signed in yet: init() made a new storage and this slot has stored nothing, so
        // the request goes out without the header.
        QCOMPARE(sentAuthorization(), QStringList{});
        QCOMPARE(log.linesContaining(QStringLiteral("Is logged in: ")), QStringList{QStringLiteral("Is logged in: false")});

        oauth::Credentials app;
        app.accessToken = QStringLiteral("application-token-1");
        vtl::test::recordSecret(app.accessToken);
        // With no user signed in, the application's own token is used instead.
        run(storage->setAppCredentials(app));
        QCOMPARE(sentAuthorization(), QStringList{QStringLiteral("Bearer application-token-1")});

        signIn();
        // The application credentials are still set, so this shows that a user's token takes
        // precedence, and that one value is sent, not both.
        QCOMPARE(sentAuthorization(), QStringList{QStringLiteral("Bearer ") + storage->credentials()->accessToken});
    }

    void redirectsAndCookiesAreNotFollowed()
    {
        signIn();
        // The Location leads to a route that exists and the cookie applies to the whole host, so a
        // client that followed or stored them would show it in the journal.
        fault(QStringLiteral("/Moved"), 302,
              {{QStringLiteral("headers"), json::Array{json::Array{QStringLiteral("Location"), core(QStringLiteral("/Echo/whoami"))},
                                                       json::Array{QStringLiteral("Set-Cookie"), QStringLiteral("session=abc; Path=/")}}}});
        try {
            run(client->request(get(core(QStringLiteral("/Moved")))));
            QFAIL("a redirect succeeded");
        } catch (const VantrelError &e) {
            // A redirect is treated like any other status without a type of its own, so the caller
            // gets an error with status 302.
            QCOMPARE(e.type, ErrorType::unknown);
            QCOMPARE(e.statusCode, 302);
        }
        run(client->request(get(core(QStringLiteral("/Echo/whoami")))));
        const auto sent = sandbox->journal(QStringLiteral("core"));
        // One entry for /Moved and one for the request made by hand; following the redirect would
        // make three.
        QCOMPARE(sent.size(), 2); // the Location was not fetched
        QVERIFY(sent[1].header(QStringLiteral("Cookie")).isEmpty());
    }

    void idsStayInsideTheirPathSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("target");
        // The slash is encoded and the dots stay, so "../Tenants" remains one segment below
        // /Persons and does not climb to /Tenants.
        QTest::newRow("parent path") << QStringLiteral("../Tenants") << QStringLiteral("/Persons/..%2FTenants");
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("/Persons/a%2Fb");
        QTest::newRow("query and fragment") << QStringLiteral("x?y#z") << QStringLiteral("/Persons/x%3Fy%23z");
        QTest::newRow("plain") << QStringLiteral("p-17") << QStringLiteral("/Persons/p-17");
    }
    void idsStayInsideTheirPathSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, target);
        signIn();
        sandbox->clearJournal();
        // The answer does not matter, as such an id may well be unknown to the service. The
        // journal shows the target as it was sent.
        try {
            run(client->request(get(core(QStringLiteral("/Persons/") + ApiCalls::pathSegment(id)))));
        } catch (const VantrelError &) {
        }
        QCOMPARE(sandbox->journal(QStringLiteral("core")).first().target, target);
    }

    void dotSegmentIdsAreRefused()
    {
        // Percent-encoding cannot help here: dots are unreserved, and a segment that is just "."
        // or ".." is resolved away when a URL is normalised. Three dots have no such meaning and
        // pass unchanged.
        QVERIFY_THROWS_EXCEPTION(FormatError, ApiCalls::pathSegment(QStringLiteral("..")));
        QVERIFY_THROWS_EXCEPTION(FormatError, ApiCalls::pathSegment(QStringLiteral(".")));
        QCOMPARE(ApiCalls::pathSegment(QStringLiteral("...")), QStringLiteral("..."));
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
