/*
 * Checks how a request is described and how its failure is reported: Config values are built and
 * compared, and an HTTP answer together with the Config it belongs to goes through
 * VantrelError::parseError. The answers are made in memory by the helpers, so no request is sent.
 * parseError has two results, the error it returns and the lines it logs, and both are checked. A
 * LogCapture therefore has to exist before the call whose lines it is asked for.
 */
#include "test_support.h"

#include "net/request_config.h"
#include "util/errors.h"

#include <QTest>

namespace {

// Leaves body and response unset, which makes two results with the same url equal and gives the
// log its line Body: null.
Config deleteConfig(const QString &url)
{
    Config c;
    c.requestMethod = RequestMethod::delete_;
    c.url = QUrl(url);
    c.headers.insert(QStringLiteral("x-tenant"), QStringLiteral("t-1"));
    return c;
}

// Sets no headers, so parseError has to judge the body by its bytes and not by a content type.
net::HttpResponse answer(int status, const QString &reason, const QByteArray &body)
{
    net::HttpResponse r;
    r.statusCode = status;
    r.reasonPhrase = reason;
    r.body = body;
    return r;
}

} // namespace

class TestRequestConfig : public QObject {
    Q_OBJECT
private slots:
    void methodNames()
    {
        QCOMPARE(methodName(RequestMethod::get), QStringLiteral("GET"));
        QCOMPARE(methodName(RequestMethod::delete_), QStringLiteral("DELETE"));
        QCOMPARE(methodName(RequestMethod::patch), QStringLiteral("PATCH"));
    }

    void jsonBodyKeepsOrderAndHidesThePassword()
    {
        const auto body = RequestBody::json({{QStringLiteral("Email"), QStringLiteral("a@b.c")},
                                             {QStringLiteral("FullName"), QStringLiteral("Zoë")},
                                             {QStringLiteral("Password"), QStringLiteral("hunter2")}});
        QCOMPARE(body->getBody(), QStringLiteral(R"({"Email":"a@b.c","FullName":"Zoë","Password":"hunter2"})").toUtf8());
        QCOMPARE(body->getContentType(), QByteArray("application/json; charset=utf-8"));
        // The bytes sent carry the password; the form for the log leaves that member out and keeps
        // the others in order.
        QCOMPARE(body->loggedBody(), QStringLiteral(R"({"Email":"a@b.c","FullName":"Zoë"})"));
    }

    void configsCompareByValueButDecodersByIdentity()
    {
        QCOMPARE(deleteConfig(QStringLiteral("https://h:6400/Pools/1")), deleteConfig(QStringLiteral("https://h:6400/Pools/1")));
        QVERIFY(!(deleteConfig(QStringLiteral("https://h:6400/Pools/1")) == deleteConfig(QStringLiteral("https://h:6400/Pools/2"))));

        Config get1, get2;
        get1.url = get2.url = QUrl(QStringLiteral("https://h:6400/Pools"));
        get1.response = ResponseBody::json();
        get2.response = ResponseBody::json();
        // The decoders come from separate json() calls and differ although the rest is the same,
        // so Configs built twice are unequal; the copy below carries the same decoder and is
        // equal.
        QVERIFY(!(get1 == get2));
        Config same = get1;
        QCOMPARE(same, get1);
    }

    void errorsCompareByTypeAndFields()
    {
        QCOMPARE(VantrelError(ErrorType::tokenExpired), VantrelError(ErrorType::tokenExpired));
        const Config c = deleteConfig(QStringLiteral("https://h/x"));
        QCOMPARE(VantrelError(ErrorType::noConnection, c), VantrelError(ErrorType::noConnection, c));
        QVERIFY(!(VantrelError(ErrorType::noConnection, c) == VantrelError(ErrorType::unknown, c)));
        // Even with a type and a Config set, what() is just the class name, so the details have to
        // be read from the fields.
        QCOMPARE(QString::fromUtf8(VantrelError(ErrorType::notFound, c).what()), QStringLiteral("VantrelError"));
    }

    void parseErrorReadsTheBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<bool>("decodingLine");
        QTest::newRow("object") << 400 << QByteArray(R"({"title":"Bad"})") << int(ErrorType::badRequest) << true << false;
        QTest::newRow("empty body") << 401 << QByteArray() << int(ErrorType::unauthorized) << false << true;
        QTest::newRow("array") << 403 << QByteArray("[1]") << int(ErrorType::forbidden) << false << true;
        // Of the bodies in this table an object alone becomes data, and even {} counts. null gives
        // no data either but is no decoding error, so it is the one row with neither data nor a
        // line.
        QTest::newRow("null") << 404 << QByteArray("null") << int(ErrorType::notFound) << false << false;
        QTest::newRow("text") << 500 << QByteArray("oops") << int(ErrorType::internalServerError) << false << true;
        QTest::newRow("502") << 502 << QByteArray("{}") << int(ErrorType::badGateway) << true << false;
        // A status without a type of its own, such as 409 or 302, becomes unknown and keeps its
        // number in statusCode.
        QTest::newRow("409") << 409 << QByteArray("{}") << int(ErrorType::unknown) << true << false;
        QTest::newRow("302") << 302 << QByteArray() << int(ErrorType::unknown) << false << true;
    }
    void parseErrorReadsTheBody()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, type);
        QFETCH(bool, hasData);
        QFETCH(bool, decodingLine);
        vtl::test::LogCapture log;
        const Config c = deleteConfig(QStringLiteral("https://h/x"));
        const VantrelError e = VantrelError::parseError(answer(status, QStringLiteral("Reason"), body), c);
        QCOMPARE(int(e.type), type);
        QCOMPARE(e.statusCode, status);
        QCOMPARE(e.reasonPhrase, QStringLiteral("Reason"));
        QCOMPARE(e.config, c);
        QCOMPARE(e.data.has_value(), hasData);
        QCOMPARE(log.linesContaining(QStringLiteral("error decoding response data: ")),
                 decodingLine ? QStringList{QStringLiteral("error decoding response data: ") + QString::fromUtf8(body)} : QStringList{});
        QCOMPARE(log.linesContaining(QStringLiteral("Processing error : [")),
                 QStringList{QStringLiteral("Processing error : [%1] - Reason").arg(status)});
    }

    // An error body of any size costs a bounded decode: a huge one is neither kept nor logged whole.
    void hugeErrorBodiesAreBounded()
    {
        // The result is a valid JSON object of about 269000 bytes, so its size is the reason it is
        // not decoded: a small object with status 400 gets data in the table above. The two-byte é
        // in its values gives the cut a chance to land inside a character.
        QByteArray body = "{";
        for (int i = 0; i < 20000; ++i)
            body += "\"k" + QByteArray::number(i) + "\":\"é\",";
        body += "\"end\":1}";
        QVERIFY(body.size() > VantrelError::kErrorBodyLimit);
        vtl::test::LogCapture log;
        const VantrelError e = VantrelError::parseError(answer(400, QStringLiteral("Bad Request"), body),
                                                        deleteConfig(QStringLiteral("https://h/x")));
        QCOMPARE(e.type, ErrorType::badRequest);
        QVERIFY(!e.data);
        const QStringList lines = log.linesContaining(QStringLiteral("error decoding response data: "));
        QCOMPARE(lines.size(), 1);
        // The 100 leaves room for the 30 characters of the prefix; the last check skips those 30
        // and compares the next 1000 with the start of the body.
        QVERIFY(lines[0].size() < VantrelError::kErrorBodyLimit + 100);
        QVERIFY(!lines[0].contains(QChar::ReplacementCharacter)); // cut between characters
        QVERIFY(QString::fromUtf8(body).startsWith(lines[0].mid(30, 1000)));
    }

    void unknownStatusWritesFiveMoreLines()
    {
        vtl::test::LogCapture log;
        Config c;
        c.requestMethod = RequestMethod::post;
        c.url = QUrl(QStringLiteral("https://h:4300/register"));
        c.headers.insert(QStringLiteral("x-tenant"), QStringLiteral("t-1"));
        c.body = RequestBody::json({{QStringLiteral("Email"), QStringLiteral("a@b.c")},
                                    {QStringLiteral("Password"), QStringLiteral("hunter2")}});
        VantrelError::parseError(answer(418, QStringLiteral("I'm a teapot"), R"({"title":"tea"})"), c);
        // The whole list is compared, so extra lines or another order fail as well. The logged
        // body lacks the Password member, and the answer's data appears in the unquoted display
        // form.
        QCOMPARE(log.lines(), (QStringList{
                                  QStringLiteral("Processing error : [418] - I'm a teapot"),
                                  QStringLiteral("UNKNOWN ERROR! 418 - [I'm a teapot]"),
                                  QStringLiteral("URL: https://h:4300/register"),
                                  QStringLiteral("Headers: {x-tenant: t-1}"),
                                  QStringLiteral(R"(Body: {"Email":"a@b.c"})"),
                                  QStringLiteral("Data json: {title: tea}"),
                              }));

        log.clear();
        // 503 ends as unknown like 418, unlike 500 and 502. There is no request body, logged as
        // null, and no data, so nothing follows the last colon.
        VantrelError::parseError(answer(503, QStringLiteral("Service Unavailable"), ""), deleteConfig(QStringLiteral("https://h/x")));
        QVERIFY(log.lines().contains(QStringLiteral("Body: null")));
        QVERIFY(log.lines().contains(QStringLiteral("Data json: ")));
    }

    void invalidUtf8ErrorBodyIsAFormatError()
    {
        // Bytes that are not UTF-8 make parseError throw and return no error value, whereas plain
        // text such as oops in the table gives an error and a logged line.
        QVERIFY_THROWS_EXCEPTION(FormatError, VantrelError::parseError(answer(500, QStringLiteral("x"), "\xff\xfe"),
                                                                       deleteConfig(QStringLiteral("https://h/x"))));
    }
};

QTEST_GUILESS_MAIN(TestRequestConfig)
#include "tst_request_config.moc"
