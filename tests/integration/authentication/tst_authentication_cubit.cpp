/*
 * Runs an AuthenticationCubit against a sandbox of the identity and core services and checks the
 * states it publishes, what the store holds afterwards and which requests the services received.
 * The sandbox, the app's core and the two repositories are set up once. Before each test the
 * services and the store are emptied and a new cubit gets a new recorder, so a test begins signed
 * out with nothing recorded. A test plants credentials, a verifier or a fault, runs one operation
 * to its end with run(), then compares names(), the stored values and the request journal. Tokens
 * and passwords met on the way are registered with recordSecret() for the log check.
 */
#include "sandbox.h"
#include "service_stack.h"
#include "state_recorder.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/api_client.h"
#include "net/connectivity.h"
#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "state/authentication_cubit/authentication_cubit.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using vtl::test::FixedConnectivity;
using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::run;

namespace {

// A loopback port that nothing listens on: connecting to it is refused.
int closedPort()
{
    QTcpServer server;
    // With no port given, the system picks a free one. The server is a local object, so it closes
    // on return, after serverPort() has been read, and the port then refuses connections.
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

// Needs the keyring of a D-Bus session: the credentials and the verifier are stored sealed.
class TestAuthenticationCubit : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Holds the store file. The directory is deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir storeDir;
    // The cubit is built on both repositories. Members are destroyed in reverse order of
    // declaration, so the cubit goes before them.
    std::unique_ptr<AuthenticationRepository> authRepository;
    std::unique_ptr<AccountsRepository> accountsRepository;
    std::unique_ptr<AuthenticationCubit> cubit;
    // Kept apart from the cubit's lifetime: tests that destroy the cubit midway still read from
    // here what it had published until then.
    std::unique_ptr<vtl::test::StateRecorder<AuthenticationCubit>> recorder;

    // The instance the repositories work with. Tests ask it what the running app sees, and ask a
    // LocalStorage of their own what was really written.
    LocalStorage &storage() const { return *VantrelApp::localStorage(); }

    // The names of the published states, oldest first. Tests compare the whole list, so an extra
    // or repeated state fails as well as a missing one. The state a cubit is created in is not in
    // it.
    QStringList names() const
    {
        QStringList out;
        for (const auto &s : recorder->states())
            out << QString::fromLatin1(authenticationStateName(s));
        return out;
    }

    // What the store holds, read through a LocalStorage of its own (no in-memory copies).
    std::optional<oauth::Credentials> storedCredentials() const
    {
        LocalStorage fresh;
        return run(fresh.getCredentials());
    }
    std::optional<QString> storedVerifier() const
    {
        LocalStorage fresh;
        auto v = run(fresh.getGrantCodeVerifier());
        // Registered on every read, so callers need not do it. An absent verifier stays
        // std::nullopt, which tests rely on to tell that it was removed.
        if (v)
            vtl::test::recordSecret(*v);
        return v;
    }

    // Credentials from the published signed-in state; recorded for the run-wide log check.
    oauth::Credentials publishedCredentials() const
    {
        // as() gives null in any other state. QVERIFY cannot be used in a function that returns a
        // value, so qFatal ends the run instead. Some tests call this and drop the result, just to
        // insist on being signed in.
        const auto *s = cubit->as<AuthenticationAuthenticated>();
        if (!s)
            qFatal("not signed in");
        recordAll(s->credentials);
        return s->credentials;
    }

    // The refresh token and the ID token are optional, so they are registered only when present.
    static void recordAll(const oauth::Credentials &c)
    {
        vtl::test::recordSecret(c.accessToken);
        if (c.refreshToken)
            vtl::test::recordSecret(*c.refreshToken);
        if (c.idToken)
            vtl::test::recordSecret(*c.idToken);
    }

    // The token requests received since init() emptied the journal, in journal order. Matching by
    // prefix leaves out other calls to the identity service, such as /register, but would keep a
    // token request with a query.
    QList<vtl::test::JournalEntry> tokenRequests()
    {
        QList<vtl::test::JournalEntry> out;
        for (const auto &e : sandbox->journal(QStringLiteral("identity")))
            if (e.target.startsWith(QStringLiteral("/connect/token")))
                out << e;
        return out;
    }

    static QList<QPair<QString, QString>> form(const QByteArray &body)
    {
        // QUrlQuery does not read a plus sign as a space, so this is done first. A real plus
        // arrives as %2B and is decoded only afterwards: "a+b%2Bc" becomes "a b+c". The result is
        // a list, not a map, because tests check the position of fields.
        return QUrlQuery(QString::fromUtf8(body).replace(u'+', u' ')).queryItems(QUrl::FullyDecoded);
    }

    // Changes the form of the sandbox's token answers as a whole, in contrast to a fault, which is
    // tied to a listener and a path.
    QString tokenResponseMode(const QString &mode)
    {
        sandbox->control("POST", QStringLiteral("/config"), json::Object{{QStringLiteral("token_response"), mode}});
        return mode;
    }

    // Used on the account query, which sign-in sends after it has its token. The failure therefore
    // comes when there are already credentials to discard.
    void faultOnCore(const QString &path, int status)
    {
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("core")},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("status"), status}});
    }

    // A fault switch given as JSON text, for data tables; empty adds none.
    void addFaultText(const QString &text)
    {
        if (!text.isEmpty())
            sandbox->addFault(json::read(text.toUtf8()).toObject());
    }

    static QString storedUserName()
    {
        // A missing name and an empty one look the same here. The sign-out test, which needs the
        // key gone, looks into the store itself.
        return run(LocalStorage().getUserName()).value_or(QString());
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VantrelTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_authentication_cubit"));
        sandbox = std::make_unique<Sandbox>();
        // The client settings come from the sandbox, so it must exist by now, and they must be in
        // place before the core is configured from them.
        VantrelApp::setSettings(sandbox->clientSettings());
        VantrelApp::configureCore();
        // Set for the class, not for one instance, and before the first read or write. The app's
        // storage and the ones the tests create therefore share this file, which lets a test see
        // what the app has written.
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        vtl::test::recordSecret(Sandbox::clientSecret);
        vtl::test::recordSecret(Sandbox::demoPassword);
        // Built only now because both take objects of the configured core.
        authRepository = std::make_unique<AuthenticationRepository>(storage());
        accountsRepository = std::make_unique<AccountsRepository>(*VantrelApp::api(), storage());
    }

    void init()
    {
        sandbox->reset();
        // Deleted through the app's own instance rather than by removing the file, so that what
        // this instance holds in memory goes too. Otherwise storage().credentials() could show the
        // sign-in of the test before.
        run(storage().deleteCredentials());
        run(storage().deleteGrantCodeVerifier());
        run(storage().deleteUserName());
        // The old recorder goes before the cubit it was made for is replaced. The new one is
        // attached before any operation runs, so it misses no state.
        recorder.reset();
        cubit = std::make_unique<AuthenticationCubit>(*accountsRepository, *authRepository);
        recorder = std::make_unique<vtl::test::StateRecorder<AuthenticationCubit>>(*cubit);
        // Emptied last, so that the request counts in a test start at zero.
        sandbox->clearJournal();
    }

    // The cubit ends with its test, while the repositories stay for the next one. Resetting it
    // again does no harm after a test that has already destroyed it.
    void cleanup() { cubit.reset(); }

    // ---- start-up check

    void startWithValidCredentials_data()
    {
        // Credentials without an expiry count as not expired, so both rows expect the same result:
        // signed in without a refresh.
        QTest::addColumn<bool>("withExpiry");
        QTest::newRow("expiring later") << true;
        QTest::newRow("without expiry") << false;
    }

    void startWithValidCredentials()
    {
        QFETCH(bool, withExpiry);
        oauth::Credentials c = sandbox->issueCredentials();
        if (!withExpiry)
            c.expiration.reset();
        // Written by another LocalStorage, so that the check reads the store.
        run(LocalStorage().setCredentials(c));

        // This address carries no authorization code, so what is stored decides how the start
        // goes.
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationAuthenticated")});
        QVERIFY(publishedCredentials().toJson() == c.toJson());
        QVERIFY(storage().credentials().has_value());
        // Not QCOMPARE: a failure would print the tokens.
        QVERIFY(storage().credentials()->toJson() == c.toJson());
        // No token request means that the stored credentials were taken as they are.
        QVERIFY(tokenRequests().isEmpty());
        QVERIFY(cubit->authenticated());
        QCOMPARE(cubit->stateName(), QStringLiteral("AuthenticationAuthenticated"));
    }

    void startWithExpiredCredentialsRefreshes()
    {
        // A lifetime of 0 makes them expired from the start, while their refresh token is still
        // accepted.
        const oauth::Credentials old = sandbox->issueCredentials(0);
        run(storage().setCredentials(old));
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));

        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationAuthenticated")});
        const oauth::Credentials fresh = publishedCredentials();
        QVERIFY(fresh.accessToken != old.accessToken);
        QVERIFY(!fresh.isExpired());
        // The refreshed credentials must be written back, not only published. Otherwise the next
        // start would read the expired ones again.
        QVERIFY(storedCredentials() == fresh);

        const auto sent = tokenRequests();
        // QCOMPARE leaves the test when it fails, so sent[0] is reached only if there is a
        // request.
        QCOMPARE(sent.size(), 1);
        // The public client, no secret.
        QVERIFY(sent[0].header(QStringLiteral("Authorization")).isEmpty());
        // value() gives an empty pair for a missing field, so a body that is too short fails the
        // comparison. last() is reached only once the first two fields have matched.
        const auto fields = form(sent[0].body);
        QCOMPARE(fields.value(0).second, QStringLiteral("refresh_token"));
        QCOMPARE(fields.value(1), qMakePair(QStringLiteral("refresh_token"), *old.refreshToken));
        // The refresh names the client in the body, whereas the password sign-in further down
        // names it in a Basic header.
        QCOMPARE(fields.last(), qMakePair(QStringLiteral("client_id"), QStringLiteral("vantrel-desktop")));
    }

    void startWithUnrefreshableCredentials_data()
    {
        QTest::addColumn<bool>("withRefreshToken");
        // The number of token requests the row should cause: 0 when the refresh fails before
        // anything can be sent, 1 when the service itself refuses.
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("endpoint"); // in place of the sandbox's, when given
        QTest::newRow("no refresh token: nothing sent") << false << 0 << QString() << QString();
        QTest::newRow("refresh token refused") << true << 1 << QString() << QString();
        QTest::newRow("client refused (401)")
            << true << 1
            << R"({"listener":"identity","path":"/connect/token","status":401,"json":{"error":"invalid_client"}})"
            << QString();
        // The bracket of the IPv6 host is never closed, so no valid URL can be made of it, and the
        // refresh fails although the refresh token is good.
        QTest::newRow("token endpoint not a URL: nothing sent") << true << 0 << QString() << "http://[::1";
    }

    void startWithUnrefreshableCredentials()
    {
        QFETCH(bool, withRefreshToken);
        QFETCH(int, requests);
        QFETCH(QString, fault);
        QFETCH(QString, endpoint);
        oauth::Credentials old = sandbox->issueCredentials(0);
        // Each row must fail for its own reason. The first drops the refresh token and the second
        // swaps it for an unknown one. The rows with a fault or an endpoint keep the real token,
        // so only the fault or the endpoint can be the cause.
        if (withRefreshToken && fault.isEmpty() && endpoint.isEmpty())
            old.refreshToken = QStringLiteral("unknown-refresh-token");
        else if (!withRefreshToken)
            old.refreshToken.reset();
        if (!endpoint.isEmpty())
            old.tokenEndpoint = endpoint;
        addFaultText(fault);
        run(storage().setCredentials(old));
        // Planted to show that a refused refresh clears the verifier along with the credentials.
        run(storage().setGrantCodeVerifier(Util::createCodeVerifier()));

        LogCapture log;
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationUnauthenticated")});
        QCOMPARE(tokenRequests().size(), requests);
        // Gone from both the app's instance and the file. A copy left in either would bring the
        // refused credentials back.
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        QVERIFY(!storedVerifier());
        // The failure is logged exactly once, and the line must not contain the access token.
        QCOMPARE(log.developerLines().size(), 1);
        QVERIFY(log.developerLines().first().startsWith(QStringLiteral("Error refreshing credentials ")));
        QVERIFY(!log.developerLines().first().contains(old.accessToken));
    }

    // A short outage of the identity service at start does not sign the user out: the stored user
    // starts signed in with the stored credentials, and the next request refreshes them.
    void startDuringAnOutageKeepsTheStoredUser_data()
    {
        // The status decides, not the presence of an error in the body: the 503 row answers with a
        // JSON error just like the 401 row of the test above, yet here the user stays signed in. A
        // redirect counts as an outage too.
        QTest::addColumn<QString>("fault");
        QTest::newRow("500") << R"({"listener":"identity","path":"/connect/token","status":500})";
        QTest::newRow("503 with an error answer")
            << R"({"listener":"identity","path":"/connect/token","status":503,"json":{"error":"temporarily_unavailable"}})";
        QTest::newRow("502 from a proxy, not JSON")
            << R"({"listener":"identity","path":"/connect/token","status":502,"body":"<html>Bad Gateway</html>","content_type":"text/html"})";
        QTest::newRow("dropped") << R"({"listener":"identity","path":"/connect/token","drop":true})";
        QTest::newRow("redirected")
            << R"({"listener":"identity","path":"/connect/token","status":302,"headers":[["Location","https://elsewhere.test/"]]})";
        // The empty text adds no fault. The test takes it as the sign to point the credentials at
        // a closed port.
        QTest::newRow("refused") << QString();
    }

    void startDuringAnOutageKeepsTheStoredUser()
    {
        QFETCH(QString, fault);
        oauth::Credentials old = sandbox->issueCredentials(0);
        const bool refused = fault.isEmpty();
        if (refused)
            old.tokenEndpoint = QStringLiteral("http://127.0.0.1:%1/connect/token").arg(closedPort());
        addFaultText(fault);
        // Written by another LocalStorage, so the start has to read them from the file.
        run(LocalStorage().setCredentials(old));
        run(storage().setGrantCodeVerifier(Util::createCodeVerifier()));

        LogCapture log;
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationAuthenticated")});
        // The published credentials are the expired ones, unchanged. Their refresh token is what
        // makes the later refresh possible.
        QVERIFY(publishedCredentials() == old);
        QVERIFY(storage().credentials() == old);
        QVERIFY(storedCredentials() == old);
        // A dropped connection is tried once more by the access manager itself.
        const qsizetype asked = tokenRequests().size();
        // A request to the closed port never reaches the sandbox, so its journal stays empty. In
        // the other rows the number may be more than one, which is why it is kept and the check
        // below counts from it.
        QVERIFY(refused ? asked == 0 : asked >= 1);
        QCOMPARE(log.developerLines().size(), 1);
        QVERIFY(log.developerLines().first().startsWith(QStringLiteral("Error refreshing credentials ")));
        // The refused row ends here: its stored credentials still name the closed port, so
        // clearing the faults would not let them be refreshed.
        if (refused)
            return;

        // The outage is over: the gateway refreshes before the next request.
        sandbox->clearFaults();
        // An ordinary account query is enough to trigger the refresh. It succeeds, costs exactly
        // one more token request and leaves new credentials in the store.
        QCOMPARE(run(VantrelApp::api()->getCurrentAccount()), QStringLiteral("Dana Demo"));
        QCOMPARE(tokenRequests().size(), asked + 1);
        const auto fresh = storedCredentials();
        QVERIFY(fresh && fresh->accessToken != old.accessToken && !fresh->isExpired());
        recordAll(*fresh);
    }

    void startWithoutCredentialsAlternatesTheVerifier()
    {
        const QUrl uri(QStringLiteral("file:///work/"));
        // With no credentials, a start creates a verifier if none is stored and removes one that
        // is. The three starts therefore find it present, gone and present again.
        run(cubit->onAppStart(uri));
        const auto first = storedVerifier();
        QVERIFY(first);
        // 128 characters is the greatest length PKCE allows for a verifier.
        QCOMPARE(first->size(), 128);

        run(cubit->onAppStart(uri));
        QVERIFY(!storedVerifier());

        run(cubit->onAppStart(uri));
        const auto third = storedVerifier();
        QVERIFY(third);
        // The third start makes a new verifier and does not bring back the first.
        QVERIFY(*third != *first);

        // An error answer instead of a code publishes nothing either.
        run(cubit->onAppStart(QUrl(QStringLiteral("vantrel://callback?error=access_denied"))));
        // Covers all four starts: none of them published a state or asked for a token, so the
        // cubit is still in its initial state.
        QVERIFY(recorder->empty());
        QCOMPARE(cubit->stateName(), QStringLiteral("AuthenticationInitial"));
        QVERIFY(tokenRequests().isEmpty());
    }

    void startWithAuthorizationCode_data()
    {
        QTest::addColumn<bool>("matchingVerifier");
        // The rows differ only in whether the code was issued for the stored verifier. Both expect
        // a single state, with nothing published while the code is being exchanged.
        QTest::addColumn<QStringList>("states");
        QTest::newRow("matching verifier") << true << QStringList{QStringLiteral("AuthenticationAuthenticated")};
        QTest::newRow("other verifier") << false << QStringList{QStringLiteral("AuthenticationUnauthenticated")};
    }

    void startWithAuthorizationCode()
    {
        QFETCH(bool, matchingVerifier);
        QFETCH(QStringList, states);
        const QUrl redirect(QStringLiteral("vantrel://callback"));

        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/")))); // stores a verifier
        // Kept here because the next start removes it from the store.
        const QString verifier = *storedVerifier();
        // The code is bound to this challenge. In the second row it comes from a different
        // verifier, so the one the app stored and sends does not fit and the service refuses the
        // exchange.
        const QString challenge =
            AuthorizationCodeGrant::codeChallenge(matchingVerifier ? verifier : Util::createCodeVerifier());
        // Issues a code directly through the sandbox's control interface, in place of a user
        // signing in through a browser.
        const json::Value minted = sandbox->control(
            "POST", QStringLiteral("/authorization-codes"),
            json::Object{{QStringLiteral("code_challenge"), challenge},
                         {QStringLiteral("redirect_uri"), redirect.toString()}});
        const QString code = minted.toObject().find(u"code")->toString();
        vtl::test::recordSecret(code);

        QUrl uri = redirect;
        uri.setQuery(QStringLiteral("code=%1&state=xyz").arg(code));
        // Created after the first start, so the log count below covers only the exchange.
        LogCapture log;
        run(cubit->onAppStart(uri));
        QCOMPARE(names(), states);
        QVERIFY(!storedVerifier()); // consumed either way

        const auto sent = tokenRequests();
        QCOMPARE(sent.size(), 1);
        const auto fields = form(sent[0].body);
        QCOMPARE(fields.value(0).second, QStringLiteral("authorization_code"));
        // The stored verifier is sent in both rows. The refusal in the second comes from the
        // service, not from a check made before sending.
        QVERIFY(fields.contains(qMakePair(QStringLiteral("code_verifier"), verifier)));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("redirect_uri"), redirect.toString())));

        if (matchingVerifier) {
            QVERIFY(storedCredentials() == publishedCredentials());
        } else {
            QVERIFY(!storedCredentials());
            QCOMPARE(log.developerLines().size(), 1);
            QVERIFY(log.developerLines().first().startsWith(QStringLiteral("Error checking the token ")));
        }
    }

    void startWithUnreadableCredentialsFailsAndKeepsThem()
    {
        {
            // The value is no valid set of credentials. sync() writes it to the file, and the
            // scope closes this store before the start opens its own.
            auto store = LocalStorage::openStore();
            store->setValue(QStringLiteral("credentials"), QStringLiteral("not json"));
            store->sync();
        }
        // The error leaves onAppStart() as an exception and run() passes it on, so no state is
        // published. The entry stays in the store, unlike credentials whose refresh was refused.
        QVERIFY_THROWS_EXCEPTION(std::exception, run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/")))));
        QVERIFY(recorder->empty());
        QVERIFY(LocalStorage::openStore()->contains(QStringLiteral("credentials")));
    }

    // ---- sign-in

    void loginSignsInAndStoresTheName()
    {
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        // The authenticated state comes only after the account query, so the user name is already
        // stored when this list is complete.
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"),
                                       QStringLiteral("AuthenticationAuthenticated")}));
        const oauth::Credentials c = publishedCredentials();
        QVERIFY(storedCredentials() == c);
        QCOMPARE(run(LocalStorage().getUserName()), QStringLiteral("Dana Demo"));

        const auto sent = tokenRequests();
        QCOMPARE(sent.size(), 1);
        // For the password grant the client identifies itself with its id and secret in a Basic
        // header.
        QCOMPARE(sent[0].header(QStringLiteral("Authorization")),
                 QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("dfkcovq-kqrje:sandbox-secret").toBase64()));
        QVERIFY(sent[0].header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("application/x-www-form-urlencoded")));
        // The whole body is compared, so a further field, such as the client id, would fail the
        // test.
        QCOMPARE(form(sent[0].body), (QList<QPair<QString, QString>>{
                                         {QStringLiteral("grant_type"), QStringLiteral("password")},
                                         {QStringLiteral("username"), Sandbox::demoEmail},
                                         {QStringLiteral("password"), Sandbox::demoPassword}}));
        // The account query went out with the new token.
        const auto core = sandbox->journal(QStringLiteral("core"));
        QCOMPARE(core.size(), 1);
        QCOMPARE(core[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + c.accessToken);
    }

    void loginFailures_data()
    {
        // The first row sends a wrong password in normal mode. The others send the right one,
        // which an empty text stands for, and spoil the token answer instead.
        QTest::addColumn<QString>("mode");     // token answer mode of the sandbox
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");   // part of the printed error
        QTest::newRow("wrong password") << "normal" << "Wrong-Pass-1" << "invalid_grant";
        QTest::newRow("no content type") << "no_content_type" << "" << "content type was not JSON";
        QTest::newRow("text/plain") << "text_plain" << "" << "content type was not JSON";
        QTest::newRow("mac token") << "token_type_mac" << "" << "unknown token type";
        // A lifetime must be a JSON integer. A text and a number with a fraction are both refused,
        // not converted.
        QTest::newRow("expires_in text") << "expires_in_string" << "" << "\"expires_in\" was not an integer";
        QTest::newRow("expires_in real") << "expires_in_real" << "" << "\"expires_in\" was not an integer";
        QTest::newRow("no access token") << "missing_access_token" << "" << "\"access_token\" was not given";
        QTest::newRow("refresh token number") << "refresh_token_number" << "" << "\"refresh_token\" was not a string";
        QTest::newRow("not json") << "not_json" << "" << "the body was not JSON";
        QTest::newRow("json array") << "json_array" << "" << "the body was not a JSON object";
    }

    void loginFailures()
    {
        QFETCH(QString, mode);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        if (password.isEmpty())
            password = Sandbox::demoPassword;
        // Registered even when it is wrong, since a mistyped password must not show up in the log
        // either.
        vtl::test::recordSecret(password);
        tokenResponseMode(mode);

        LogCapture log;
        run(cubit->makeLogin(Sandbox::demoEmail, password));
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationFailed")}));
        // The search finds the text anywhere in a line, so the check below also asks for it at the
        // start. A failed sign-in prints exactly one such line, and it names the reason.
        const QStringList errors = log.linesContaining(QStringLiteral("err "));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("err ")) && errors[0].contains(reason), qPrintable(errors[0]));
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
    }

    // Only a refused grant says that the e-mail address or the password is wrong.
    void loginFailuresSayWhatFailed_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("E-mail or password is incorrect");
        const QString server = QStringLiteral("Server error, please try again");
        // The part shared by the token faults, without braces. Each row adds them: "{", this text
        // and ,"status":500} give one complete JSON object.
        const QString token = QStringLiteral(R"("listener":"identity","path":"/connect/token")");
        QTest::newRow("wrong password") << "Wrong-Pass-1" << QString() << wrong;
        QTest::newRow("token 500") << "" << "{" + token + R"(,"status":500})" << server;
        QTest::newRow("token 502") << "" << "{" + token + R"(,"status":502,"body":"Bad Gateway","content_type":"text/plain"})" << server;
        QTest::newRow("token 503 error answer")
            << "" << "{" + token + R"(,"status":503,"json":{"error":"temporarily_unavailable"}})" << server;
        QTest::newRow("token dropped") << "" << "{" + token + R"(,"drop":true})" << server;
        QTest::newRow("token not JSON") << "" << "{" + token + R"(,"status":200,"body":"<html></html>"})" << server;
        // The body is given in base64 because JSON text cannot hold bytes that are not UTF-8.
        QTest::newRow("token not UTF-8") << "" << "{" + token + R"(,"status":200,"body_b64":"/w==","content_type":"application/json"})" << server;
        QTest::newRow("token redirected")
            << "" << "{" + token + R"(,"status":302,"headers":[["Location","https://elsewhere.test/"]]})" << server;
        // The table holds only a marker and a size, here 2000000 bytes, instead of the long text.
        // An answer that is too big is reported as a server error.
        QTest::newRow("token answer of 2 MB")
            << "" << "{" + token + R"(,"status":200,"json":{"access_token":"@FILL@","token_type":"bearer"},"fill_bytes":2000000})"
            << server;
        QTest::newRow("client refused") << "" << "{" + token + R"(,"status":401,"json":{"error":"invalid_client"}})" << server;
        // From here on the token request succeeds and the account query fails, which must give the
        // same message and leave the new credentials unstored.
        QTest::newRow("account 500") << "" << R"({"listener":"core","path":"/Echo/whoami","status":500})" << server;
        QTest::newRow("account name of 50 MB")
            << "" << R"({"listener":"core","path":"/Echo/whoami","status":200,"json":{"FullName":"@FILL@"},"fill_bytes":50000000})"
            << server;
    }

    void loginFailuresSayWhatFailed()
    {
        QFETCH(QString, password);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        if (password.isEmpty())
            password = Sandbox::demoPassword;
        vtl::test::recordSecret(password);
        addFaultText(fault);

        run(cubit->makeLogin(Sandbox::demoEmail, password));
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationFailed")}));
        // The text shown for the failure, not the printed error that loginFailures() checks.
        QCOMPARE(cubit->failureMessage(), message);
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        QVERIFY(storedUserName().isEmpty());
    }

    // Without a network the form says so: the identity server's host cannot be resolved, or the
    // reachability check finds no network for the account query.
    void loginWithoutNetwork_data()
    {
        QTest::addColumn<bool>("hostUnknown");
        QTest::newRow("host not found") << true;
        QTest::newRow("no network for the account query") << false;
    }

    void loginWithoutNetwork()
    {
        QFETCH(bool, hostUnknown);
        // A copy, so the changed host stays within this test.
        ServiceConfig service = VantrelApp::serviceConfig();
        // Names under .invalid are reserved and never resolve, so the lookup fails on any machine.
        if (hostUnknown)
            service.sso = QUrl(QStringLiteral("http://identity.vantrel.invalid"));
        // Each row leaves one cause open. With the unknown host the reachability check reports a
        // connection, so the failed lookup must produce the message. In the other row the host is
        // good and the check alone stops the account query.
        auto connectivity = std::make_unique<FixedConnectivity>(hostUnknown ? ConnectivityResult::connected
                                                                            : ConnectivityResult::none);
        ApiCalls api(service, std::make_unique<LocalStorage>(),
                     std::make_unique<ApiClient>(std::move(connectivity), &storage(), VantrelApp::clientId()));
        AccountsRepository accounts(api, storage());
        // Declared after the objects it uses, so it is destroyed before them. The recorder is not
        // attached to this cubit, so the test asks the cubit itself for its state.
        AuthenticationCubit offline(accounts, *authRepository);
        run(offline.makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        QCOMPARE(offline.stateName(), QStringLiteral("AuthenticationFailed"));
        QCOMPARE(offline.failureMessage(), QStringLiteral("No Internet connection"));
        QVERIFY(!storedCredentials());
    }

    // The name goes into the store that every start reads: a long one is cut, never half a character.
    void loginCutsALongName()
    {
        // The emoji takes two UTF-16 units and starts at the last one allowed. With a limit of 5
        // the name would be "xxxx" and the emoji: a plain cut at 5 would keep half of it, so the
        // whole emoji goes and "xxxx" is stored, one unit below the limit.
        const QString longName = QString(AccountsRepository::kMaxUserNameLength - 1, u'x') + QStringLiteral("😀 and more");
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("core")},
                           {QStringLiteral("path"), QStringLiteral("/Echo/whoami")},
                           {QStringLiteral("status"), 200},
                           {QStringLiteral("json"), json::Object{{QStringLiteral("FullName"), longName}}}});
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        // A name that is too long is shortened and does not make the sign-in fail.
        publishedCredentials();
        QCOMPARE(storedUserName(), longName.left(AccountsRepository::kMaxUserNameLength - 1));
        QCOMPARE(run(storage().getUserName()).value_or(QString()), storedUserName());
    }

    // A verifier stored by an earlier start is not left behind by a password sign-in.
    void loginRemovesALeftOverVerifier()
    {
        // A start with nothing stored leaves a verifier behind, as happens when the user then
        // signs in with a password.
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));
        QVERIFY(storedVerifier());
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        publishedCredentials();
        QVERIFY(!storedVerifier());
        // Looks for the key itself as well, so an entry that merely reads as absent would not
        // pass.
        QVERIFY(!LocalStorage::openStore()->contains(QStringLiteral("grant")));
    }

    void loginWhoseAccountQueryFailsStoresNothing()
    {
        faultOnCore(QStringLiteral("/Echo/whoami"), 500);
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationFailed")}));
        // The token was fetched, so there were credentials to keep. They must be dropped because
        // the sign-in counts only once the account query has succeeded too.
        QCOMPARE(tokenRequests().size(), 1);
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        QVERIFY(!cubit->authenticated());
    }

    // ---- sign-up

    void signupRegistersThenSignsIn()
    {
        const QString email = QStringLiteral("new.user@vantrel.test");
        const QString password = QStringLiteral("New-User-Pass-1");
        vtl::test::recordSecret(password);
        run(cubit->signup(QStringLiteral("newuser"), QStringLiteral("New Fleet Ltd"), email, QStringLiteral("Nora New"), password));
        // Signing up goes straight on to the password sign-in, so its two states follow without
        // another call.
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationSigningUp"), QStringLiteral("AuthenticationSigningUpCompleted"),
                                       QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationAuthenticated")}));
        publishedCredentials();
        QVERIFY(storage().appCredentials());
        recordAll(*storage().appCredentials());
        QCOMPARE(run(LocalStorage().getUserName()), QStringLiteral("Nora New"));

        const auto identity = sandbox->journal(QStringLiteral("identity"));
        // Three requests in a fixed order: a token for the app itself, the registration, then the
        // password sign-in of the new user.
        QCOMPARE(identity.size(), 3);
        QCOMPARE(form(identity[0].body), (QList<QPair<QString, QString>>{
                                             {QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                                             {QStringLiteral("scope"), QStringLiteral("IdentityServerApi create-users")}}));
        QVERIFY(identity[0].header(QStringLiteral("Authorization")).startsWith(QStringLiteral("Basic ")));
        QCOMPARE(identity[1].target, QStringLiteral("/register"));
        // The registration is sent with the app's own token, because the user has none yet.
        QCOMPARE(identity[1].header(QStringLiteral("Authorization")),
                 QStringLiteral("Bearer ") + storage().appCredentials()->accessToken);
        const auto body = json::read(identity[1].body).toObject();
        QStringList keys;
        for (const auto &[k, v] : body)
            keys << k;
        // Compares the order of the keys as well as their names.
        QCOMPARE(keys, (QStringList{QStringLiteral("Email"), QStringLiteral("FullName"), QStringLiteral("AccountName"),
                                    QStringLiteral("CompanyName"), QStringLiteral("Password")}));
        // Field 1 of the password grant is the user name, for which the e-mail address is sent and
        // not the account name.
        QCOMPARE(form(identity[2].body).value(1).second, email);
    }

    void signupFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("states");
        // Shared by the rows that fail before the registration is complete. The last row fails
        // after it, so it ends in the sign-in's failure state and not in that of the sign-up.
        const QStringList signUpFailed{QStringLiteral("AuthenticationSigningUp"), QStringLiteral("AuthenticationSignUpFailed")};
        QTest::newRow("token request dropped") << "drop token" << signUpFailed;
        QTest::newRow("e-mail taken") << "taken" << signUpFailed;
        QTest::newRow("registered, sign-in fails")
            << "whoami"
            << QStringList{QStringLiteral("AuthenticationSigningUp"), QStringLiteral("AuthenticationSigningUpCompleted"),
                           QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationFailed")};
    }

    void signupFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, states);
        QString email = QStringLiteral("another.user@vantrel.test");
        const QString password = QStringLiteral("Another-Pass-1");
        vtl::test::recordSecret(password);
        // The dropped request fails at the app's token, the demo user's address fails at the
        // registration because it is already taken, and the account query fails in the sign-in
        // that follows.
        if (failure == u"drop token")
            sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("identity")},
                               {QStringLiteral("path"), QStringLiteral("/connect/token")},
                               {QStringLiteral("status"), 500},
                               {QStringLiteral("drop"), true}});
        else if (failure == u"taken")
            email = Sandbox::demoEmail;
        else
            faultOnCore(QStringLiteral("/Echo/whoami"), 500);

        LogCapture log;
        run(cubit->signup(QStringLiteral("another"), QStringLiteral("Another Ltd"), email, QStringLiteral("Ann Other"), password));
        QCOMPARE(names(), states);
        // The app's credentials may be missing, as when their request was dropped, so they are
        // registered only if there are any.
        if (storage().appCredentials())
            recordAll(*storage().appCredentials());
        if (states.last() == u"AuthenticationSignUpFailed") {
            const QStringList lines = log.lines();
            // indexOf() on a list matches whole lines, so this finds a line that is exactly
            // "Error". The error itself is printed on the line after it, hence the check that
            // there is one.
            const qsizetype at = lines.indexOf(QStringLiteral("Error"));
            QVERIFY(at >= 0 && at + 1 < lines.size());
            if (failure == u"taken")
                QCOMPARE(lines[at + 1], QStringLiteral("VantrelError"));
        }
        QVERIFY(!storedCredentials());
    }

    // ---- sign-out

    void logoutWithNothingStored()
    {
        run(cubit->logout());
        run(cubit->logout());
        // The second sign-out changes nothing and publishes no second state.
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationUnauthenticated")});
    }

    void logoutRemovesCredentialsVerifierAndName()
    {
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        publishedCredentials();
        // Planted after the sign-in, which would have removed an earlier one.
        run(storage().setGrantCodeVerifier(Util::createCodeVerifier()));
        run(cubit->logout());
        // Only the last state matters here, as the list also holds those of the sign-in.
        QCOMPARE(names().last(), QStringLiteral("AuthenticationUnauthenticated"));
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        QVERIFY(!storedVerifier());
        QVERIFY(!LocalStorage::openStore()->contains(QStringLiteral("user_name")));
        // The app's instance must have forgotten the name too, not just the file.
        QCOMPARE(run(storage().getUserName()), std::nullopt);
    }

    // A cubit that goes away while an operation's request is out: what the operation removes from
    // the store is removed all the same, and nothing more is published.
    void removalsGoOnWhenTheCubitIsGone_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("states"); // published before the cubit went
        QTest::newRow("refresh refused at start") << "start" << QStringList();
        QTest::newRow("sign-in whose account query fails")
            << "login" << QStringList{QStringLiteral("AuthenticationAuthenticating")};
    }

    void removalsGoOnWhenTheCubitIsGone()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, states);
        QCoro::Task<> task;
        if (operation == u"start") {
            oauth::Credentials old = sandbox->issueCredentials(0);
            old.refreshToken = QStringLiteral("unknown-refresh-token");
            run(storage().setCredentials(old));
            run(storage().setGrantCodeVerifier(Util::createCodeVerifier()));
            // The delay holds back the answer, so the refusal arrives when the cubit is long gone.
            addFaultText(R"({"listener":"identity","path":"/connect/token","delay_ms":300})");
            task = cubit->onAppStart(QUrl(QStringLiteral("file:///work/")));
        } else {
            addFaultText(R"({"listener":"core","path":"/Echo/whoami","status":500,"delay_ms":300})");
            task = cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword);
        }
        // The operation must still be waiting at this point. Had it finished already, the checks
        // below would pass without testing anything.
        QVERIFY(!task.isReady());
        cubit.reset();
        // The task is run to its end without its cubit, and only then is the store checked. The
        // recorder still holds the states from before.
        run(std::move(task));

        QCOMPARE(names(), states);
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        // Only the start case planted a verifier.
        if (operation == u"start")
            QVERIFY(!storedVerifier());
    }

    // A cubit that goes away while its sign-in is in flight is not touched when the answer comes.
    void cubitDestroyedDuringLogin()
    {
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("identity")},
                           {QStringLiteral("path"), QStringLiteral("/connect/token")},
                           {QStringLiteral("delay_ms"), 200}});
        // The task is held in a variable, so it lives on after the cubit is destroyed and can be
        // finished below.
        auto task = cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword);
        cubit.reset();
        run(std::move(task));
        // Whether the sign-in still stores its credentials is left open here. If it did, their
        // tokens are registered for the log check, and the next init() deletes them.
        if (storage().credentials())
            recordAll(*storage().credentials());
    }
};

// Runs the tests on a QCoreApplication, which gives the requests an event loop without needing a
// display. The .moc file is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestAuthenticationCubit)
#include "tst_authentication_cubit.moc"
