#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "json/json.h"
#include "net/api_calls.h"
#include "net/network.h"
#include "net/service_config.h"
#include "state/authentication_cubit/token_requests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

using vtl::test::Sandbox;
using vtl::test::run;

// Answers longer than their request allows are cut off with AnswerTooLargeError as soon as that is
// known, whatever the server announces; the largest lists of the large seed still load.
class TestAnswerLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    QTemporaryDir storeDir;

    ApiCalls &api() const { return *VantrelApp::api(); }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_answer_limits"));
        sandbox = std::make_unique<Sandbox>();
        VantrelApp::setSettings(sandbox->clientSettings());
        VantrelApp::configureCore();
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        vtl::test::recordSecret(Sandbox::clientSecret);
        vtl::test::recordSecret(Sandbox::demoPassword);
    }

    void init()
    {
        sandbox->reset();
        run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials()));
    }

    void oversizedAnswersAreCutOff_data()
    {
        QTest::addColumn<QString>("call");     // account, list or token
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("fill");      // bytes streamed into the body
        QTest::addColumn<qint64>("announced"); // Content-Length sent, -1 for the true one
        QTest::addColumn<qint64>("limit");
        const qint64 small = net::kSmallAnswerLimit;
        const qint64 large = net::kLargeAnswerLimit;
        const qint64 twoGiB = qint64(1) << 31;
        QTest::newRow("account name of 50 MB") << "account" << 200 << qint64(50) * 1000 * 1000 << qint64(-1) << small;
        QTest::newRow("account error body of 50 MB") << "account" << 500 << qint64(50) * 1000 * 1000 << qint64(-1) << small;
        QTest::newRow("account announcing 2 GiB") << "account" << 200 << qint64(0) << twoGiB << small;
        QTest::newRow("account just over the limit") << "account" << 200 << small << qint64(-1) << small;
        QTest::newRow("list announcing 2 GiB") << "list" << 200 << qint64(0) << twoGiB << large;
        QTest::newRow("list announcing one byte too many") << "list" << 200 << qint64(0) << large + 1 << large;
        QTest::newRow("token answer of 2 MB") << "token" << 200 << qint64(2) * 1000 * 1000 << qint64(-1) << small;
    }

    void oversizedAnswersAreCutOff()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(qint64, fill);
        QFETCH(qint64, announced);
        QFETCH(qint64, limit);
        const bool token = call == u"token";
        json::Object fault{{QStringLiteral("listener"), token ? QStringLiteral("identity")
                                                              : call == u"list" ? QStringLiteral("fleet")
                                                                                : QStringLiteral("core")},
                           {QStringLiteral("path"), token ? QStringLiteral("/connect/token")
                                                          : call == u"list" ? QStringLiteral("/Vehicles")
                                                                            : QStringLiteral("/Echo/whoami")},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("body"), token ? QStringLiteral("{\"access_token\":\"@FILL@\",\"token_type\":\"bearer\"}")
                                                          : call == u"list" ? QStringLiteral("{\"Data\":[]}")
                                                                            : QStringLiteral("{\"FullName\":\"@FILL@\"}")},
                           {QStringLiteral("fill_bytes"), fill}};
        if (announced >= 0)
            fault.insert(QStringLiteral("announce_length"), announced);
        sandbox->addFault(fault);

        // Announced lengths are never sent: the answer must be refused at its head, not after a wait.
        QElapsedTimer timer;
        timer.start();
        try {
            if (call == u"account") {
                run(api().getCurrentAccount());
            } else if (call == u"list") {
                run(api().getVehicles(QStringLiteral("t-1")));
            } else {
                run(requestUserCredentials(VantrelApp::serviceConfig(), Sandbox::demoEmail, Sandbox::demoPassword));
            }
            QFAIL("the answer was accepted");
        } catch (const net::AnswerTooLargeError &e) {
            QCOMPARE(e.limit(), limit);
            QVERIFY(QString::fromUtf8(e.what()).contains(QString::number(limit)));
        }
        QVERIFY2(timer.elapsed() < 20000, "the client waited for bytes past its limit");
    }

    // Just under each limit is still read, and read whole.
    void answersWithinTheLimitArrive()
    {
        const qint64 nameBytes = net::kSmallAnswerLimit - qint64(sizeof "{\"FullName\":\"\"}") + 1;
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("core")},
                           {QStringLiteral("path"), QStringLiteral("/Echo/whoami")},
                           {QStringLiteral("status"), 200},
                           {QStringLiteral("body"), QStringLiteral("{\"FullName\":\"@FILL@\"}")},
                           {QStringLiteral("fill_bytes"), nameBytes}});
        const QString name = run(api().getCurrentAccount());
        QCOMPARE(name.size(), nameBytes);
        QVERIFY(name == QString(nameBytes, u'x'));
    }

    // Every method reads its answer through the bounded read buffer: an answer without a
    // Content-Length reaches the window's thread in pieces of about a MiB, however long the
    // window is busy between them, and one past the limit ends as a failure.
    void answersAreReadInBoundedPieces_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("fill");
        for (const char *method : {"GET", "POST", "PUT", "DELETE"})
            QTest::newRow(method) << QString::fromLatin1(method) << (qint64(48) << 20);
        QTest::newRow("POST past the limit") << QStringLiteral("POST") << net::kLargeAnswerLimit + 1;
    }
    void answersAreReadInBoundedPieces()
    {
        QFETCH(QString, method);
        QFETCH(qint64, fill);
        sandbox->addHugePersonsAnswer(method, fill);
        const std::unique_ptr<QNetworkAccessManager> nam = net::makeNetworkAccessManager();
        const QNetworkRequest request = net::prepareRequest(QUrl(sandbox->url(QStringLiteral("core")) + QStringLiteral("/Persons")));
        const bool withBody = method == u"POST" || method == u"PUT";
        // A busy window: the event loop is held up again and again while the answer streams in.
        QTimer busy;
        QObject::connect(&busy, &QTimer::timeout, [] { QThread::msleep(15); });
        busy.start(1);
        try {
            const net::HttpResponse answer = run(net::send(*nam, request, method.toLatin1(),
                                                           withBody ? std::optional<QByteArray>("{}") : std::nullopt));
            QVERIFY(fill <= net::kLargeAnswerLimit);
            QCOMPARE(answer.body.size(), fill + qint64(sizeof "{\"FirstName\":\"\"}") - 1);
            // The network thread hands over what it has read before it learns that the buffer
            // is full: a few MiB on a loaded machine, 10.7 MB once while the build's other tests
            // ran. The bound only has to tell pieces from the whole answer, which a reader that
            // waits for the end holds at once: less than half of it may ever wait.
            QVERIFY2(answer.mostBuffered < fill / 2,
                     qPrintable(QStringLiteral("%1 bytes waited at once").arg(answer.mostBuffered)));
        } catch (const net::AnswerTooLargeError &e) {
            QVERIFY(fill > net::kLargeAnswerLimit);
            QCOMPARE(e.limit(), net::kLargeAnswerLimit);
        }
    }

    // A large compressed answer arrives whole and unpacked (Qt unpacks it and drops its length,
    // which counts the compressed bytes), ready for the parser.
    void compressedAnswersArriveWhole()
    {
        QByteArray content = "[";
        QRandomGenerator random(29);
        while (content.size() < (qsizetype(4) << 20))
            content += "{\"Id\":\"" + QByteArray::number(random.generate64(), 16) + "\"},";
        content.back() = ']';
        const QByteArray deflated = qCompress(content, 9).mid(4); // the zlib stream, without Qt's length
        QVERIFY(deflated.size() > (qsizetype(1) << 20)); // large even as sent
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("core")},
                           {QStringLiteral("path"), QStringLiteral("/Persons")},
                           {QStringLiteral("status"), 200},
                           {QStringLiteral("content_type"), QStringLiteral("application/json")},
                           // One header pair, as a Value: clang reads Array{Array{...}} as a copy of the inner list.
                           {QStringLiteral("headers"), json::Array{json::Value(json::Array{QStringLiteral("Content-Encoding"),
                                                                                           QStringLiteral("deflate")})}},
                           {QStringLiteral("body_b64"), QString::fromLatin1(deflated.toBase64())}});
        const std::unique_ptr<QNetworkAccessManager> nam = net::makeNetworkAccessManager();
        const QNetworkRequest request = net::prepareRequest(QUrl(sandbox->url(QStringLiteral("core")) + QStringLiteral("/Persons")));
        const net::HttpResponse answer = run(net::send(*nam, request, "GET", std::nullopt));
        QCOMPARE(answer.statusCode, 200);
        QCOMPARE(answer.body.size(), content.size());
        QVERIFY(answer.body == content);
        QVERIFY(json::read(answer.body).isArray());
    }

    // The large seed's biggest lists (about 44 MB of mileage reports, 35 MB of bookings) are well
    // within the list limit.
    void theLargeSeedLoads()
    {
        sandbox->reset(QStringLiteral("large"));
        run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials()));
        const QString tenant = run(api().getTenants()).at(0).id();
        QVERIFY(run(api().getMileageReports(tenant)).size() >= size_t(200000));
        QVERIFY(run(api().getVehiclesCalendar(tenant)).size() >= size_t(100000));
    }
};

QTEST_GUILESS_MAIN(TestAnswerLimits)
#include "tst_answer_limits.moc"
