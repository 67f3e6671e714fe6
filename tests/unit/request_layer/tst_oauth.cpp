/*
 * Follows credentials from a token endpoint's answer to stored text and back: readTokenResponse
 * turns an answer into Credentials, and toJson and fromJson carry them to text and back again.
 * Answers are built in memory and nothing is sent. The moments that matter are passed in as
 * arguments, so the results do not depend on the clock. Tables of bad input carry a column for
 * what must go wrong, matched against the exception that arrives. Two further slots check the
 * encoding of a form and the random code verifiers.
 */
#include "auth/credentials.h"
#include "auth/local_storage.h"
#include "net/token_client.h"
#include "util/errors.h"

#include <QSet>
#include <QTest>

using oauth::Credentials;

namespace {

// Adds the header even when contentType is empty, so the row without a content type stands for a
// header with an empty value and not for an absent one.
net::HttpResponse tokenAnswer(int status, const QByteArray &contentType, const QByteArray &body)
{
    net::HttpResponse r;
    r.statusCode = status;
    r.headers.append({"Content-Type", contentType});
    r.body = body;
    return r;
}

} // namespace

class TestOAuth : public QObject {
    Q_OBJECT
private slots:
    void credentialsJsonHasSixMembersInOrder()
    {
        Credentials c;
        c.accessToken = QStringLiteral("at");
        // Unset members are written as null and not left out, and the text is compared byte for
        // byte, so their order counts too.
        QCOMPARE(c.toJson(), QByteArray(R"({"accessToken":"at","refreshToken":null,"idToken":null,"tokenEndpoint":null,"scopes":null,"expiration":null})"));
        QCOMPARE(Credentials::fromJson(c.toJson()), c);

        c.refreshToken = QStringLiteral("rt");
        c.idToken = QStringLiteral("id");
        c.tokenEndpoint = QStringLiteral("https://sso:4700/connect/token");
        c.scopes = QStringList{QStringLiteral("a"), QStringLiteral("b")};
        c.expiration = 1765791234567;
        QCOMPARE(c.toJson(), QByteArray("{\"accessToken\":\"at\",\"refreshToken\":\"rt\",\"idToken\":\"id\",\"tokenEndpoint\":\"https:/" "/sso:4700/connect/token\",\"scopes\":[\"a\",\"b\"],\"expiration\":1765791234567}"));
        QCOMPARE(Credentials::fromJson(c.toJson()), c);
    }

    // What was stored reads back as stored, text for text, and writes back byte for byte.
    void storedTextsReadBackAsStored_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("token");
        QTest::newRow("not a URL") << QStringLiteral("not a url ://") << QStringLiteral("a");
        QTest::newRow("space in the path") << QStringLiteral("https://sso/connect/to ken") << QStringLiteral("a");
        // QUrl would turn the scheme and host into lower case, so this row fails if the endpoint
        // passes through one on its way.
        QTest::newRow("escapes and case") << QStringLiteral("HTTPS://SSO:4700/%7econnect/%2Ftoken?x=%41") << QStringLiteral("a");
        QTest::newRow("non-ASCII host") << QStringLiteral("https://bücher.test/token") << QStringLiteral("tök\u00e9n");
        QTest::newRow("empty") << QString() << QStringLiteral("\"quoted\"\n");
    }
    void storedTextsReadBackAsStored()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, token);
        Credentials c;
        c.accessToken = token;
        c.tokenEndpoint = endpoint;
        const QByteArray text = c.toJson();
        const Credentials back = Credentials::fromJson(text);
        // A null in the text would read back as an unset optional, which differs from an optional
        // holding an empty text; the empty row depends on that difference.
        QCOMPARE(back.tokenEndpoint, std::optional<QString>(endpoint));
        QCOMPARE(back.accessToken, token);
        QCOMPARE(back.toJson(), text);
    }

    void credentialsReaderIsStrict_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // The input doubles as a marker: the slot checks that it does not turn up in the error's
        // reason, since a reason that quoted the text could carry a token with it.
        QTest::newRow("not JSON") << QByteArray("secret-token-text") << QStringLiteral("not JSON");
        QTest::newRow("array") << QByteArray("[]") << QStringLiteral("not a JSON object");
        QTest::newRow("no access token") << QByteArray("{}") << QStringLiteral("\"accessToken\" is missing");
        // For accessToken a null is refused, and with other words than an absence, while the other
        // members accept null, as the first slot shows.
        QTest::newRow("access token null") << QByteArray(R"({"accessToken":null})") << QStringLiteral("\"accessToken\" is not a string");
        QTest::newRow("refresh token number") << QByteArray(R"({"accessToken":"a","refreshToken":1})") << QStringLiteral("refreshToken");
        QTest::newRow("scopes text") << QByteArray(R"({"accessToken":"a","scopes":"x"})") << QStringLiteral("scopes");
        QTest::newRow("expiration real") << QByteArray(R"({"accessToken":"a","expiration":1.5})") << QStringLiteral("expiration");
        QTest::newRow("expiration text") << QByteArray(R"({"accessToken":"a","expiration":"1"})") << QStringLiteral("expiration");
    }
    void credentialsReaderIsStrict()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        try {
            Credentials::fromJson(text);
            QFAIL("read invalid credentials");
        } catch (const FormatError &e) {
            QVERIFY2(e.reason().contains(reason), qPrintable(e.reason()));
            QVERIFY(!e.reason().contains(QStringLiteral("secret-token-text")));
        }
    }

    void expiryHasNoMargin()
    {
        Credentials c;
        QVERIFY(!c.isExpired());
        c.expiration = 1000;
        // The limit itself still counts as valid: with an expiration of 1000 the credentials hold
        // at 1000 ms and are expired at 1001. A margin has to be taken off earlier, as
        // readTokenResponse does with its ten seconds.
        QVERIFY(!c.isExpired(QDateTime::fromMSecsSinceEpoch(1000)));
        QVERIFY(c.isExpired(QDateTime::fromMSecsSinceEpoch(1001)));
    }

    void tokenResponses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // empty: accepted
        QTest::newRow("full") << 200 << QByteArray("application/json; charset=utf-8")
                              << QByteArray(R"({"access_token":"a","token_type":"Bearer","expires_in":3600,"refresh_token":"r","id_token":"i","scope":"x y"})") << QString();
        QTest::newRow("bearer in any case") << 200 << QByteArray("application/json") << QByteArray(R"({"access_token":"a","token_type":"bEaReR"})") << QString();
        QTest::newRow("no content type") << 200 << QByteArray() << QByteArray(R"({"access_token":"a","token_type":"bearer"})") << QStringLiteral("content type");
        QTest::newRow("text/plain") << 200 << QByteArray("text/plain") << QByteArray(R"({"access_token":"a","token_type":"bearer"})") << QStringLiteral("content type");
        QTest::newRow("mac token") << 200 << QByteArray("application/json") << QByteArray(R"({"access_token":"a","token_type":"mac"})") << QStringLiteral("token type");
        QTest::newRow("no access token") << 200 << QByteArray("application/json") << QByteArray(R"({"token_type":"bearer"})") << QStringLiteral("access_token");
        QTest::newRow("expires_in text") << 200 << QByteArray("application/json") << QByteArray(R"({"access_token":"a","token_type":"bearer","expires_in":"60"})") << QStringLiteral("expires_in");
        // A real is refused even though 60.0 is a whole number, just as 1.5 is refused as a stored
        // expiration.
        QTest::newRow("expires_in real") << 200 << QByteArray("application/json") << QByteArray(R"({"access_token":"a","token_type":"bearer","expires_in":60.0})") << QStringLiteral("expires_in");
        QTest::newRow("refresh token number") << 200 << QByteArray("application/json") << QByteArray(R"({"access_token":"a","token_type":"bearer","refresh_token":5})") << QStringLiteral("refresh_token");
        QTest::newRow("not JSON") << 200 << QByteArray("application/json") << QByteArray("<html>") << QStringLiteral("not JSON");
        // The one row meant to end in AuthorizationError, where failure must equal the error code
        // exactly; in the other refused rows it is a fragment of the FormatError's reason.
        QTest::newRow("error answer") << 400 << QByteArray("application/json") << QByteArray(R"({"error":"invalid_grant","error_description":"bad password"})") << QStringLiteral("invalid_grant");
    }
    void tokenResponses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        const QUrl endpoint(QStringLiteral("https://sso/connect/token"));
        const QDateTime requested = QDateTime::fromMSecsSinceEpoch(1'000'000);
        try {
            const Credentials c = oauth::readTokenResponse(tokenAnswer(status, contentType, body), endpoint,
                                                           QStringList{QStringLiteral("asked")}, requested);
            QVERIFY2(failure.isEmpty(), "an invalid answer was accepted");
            QCOMPARE(c.accessToken, QStringLiteral("a"));
            QCOMPARE(c.tokenEndpoint, endpoint.toString());
            if (QByteArray(QTest::currentDataTag()) == "full") {
                // Ten seconds are taken off the lifetime: 3600 - 10 = 3590 s, or 3590000 ms, added
                // to the request time of 1000000 gives 4590000. Counting starts from the moment
                // passed in as requested.
                QCOMPARE(c.expiration, 1'000'000 + (3600 - 10) * 1000);
                QCOMPARE(c.refreshToken, QStringLiteral("r"));
                QCOMPARE(c.idToken, QStringLiteral("i"));
                QCOMPARE(c.scopes, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
            } else {
                // The other accepted row names neither a lifetime nor a scope: the expiration
                // stays unset, and the scopes asked for are taken as the ones granted.
                QCOMPARE(c.expiration, std::nullopt);
                QCOMPARE(c.scopes, QStringList{QStringLiteral("asked")});
            }
        } catch (const oauth::AuthorizationError &e) {
            // An accepted row has an empty failure, so an exception there fails this comparison or
            // the check below.
            QCOMPARE(e.error, failure);
            QCOMPARE(e.description, QStringLiteral("bad password"));
        } catch (const FormatError &e) {
            QVERIFY2(!failure.isEmpty() && e.reason().contains(failure), qPrintable(e.reason()));
        }
    }

    void formEncoding()
    {
        // The pairs keep their order. A plus sign in a value becomes %2B because form decoding
        // reads a bare one as a space, and a space becomes %20; the dot and underscore stay as
        // they are.
        QCOMPARE(oauth::encodeForm({{QStringLiteral("grant_type"), QStringLiteral("password")},
                                    {QStringLiteral("username"), QStringLiteral("a+b@c.d")},
                                    {QStringLiteral("password"), QStringLiteral("p&q=r s")}}),
                 QByteArray("grant_type=password&username=a%2Bb%40c.d&password=p%26q%3Dr%20s"));
    }

    void codeVerifiers()
    {
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
        QSet<QChar> seen;
        QSet<QString> verifiers;
        // 200 verifiers of 128 characters are 25600 draws, about 388 for each of the 66 characters
        // in the alphabet, so if the odds are even, a character missing from seen is not a matter
        // of chance.
        for (int i = 0; i < 200; ++i) {
            const QString v = Util::createCodeVerifier();
            QCOMPARE(v.size(), 128);
            for (QChar ch : v) {
                QVERIFY(alphabet.contains(ch));
                seen.insert(ch);
            }
            verifiers.insert(v);
        }
        // A repeat would shrink the set, so this fails if two verifiers are equal.
        QCOMPARE(verifiers.size(), 200);
        QCOMPARE(seen.size(), 66); // every character can be drawn, including the last ones
    }
};

QTEST_GUILESS_MAIN(TestOAuth)
#include "tst_oauth.moc"
