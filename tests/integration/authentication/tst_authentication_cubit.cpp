#include "sandbox.h"
#include "state_recorder.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "state/authentication_cubit/authentication_cubit.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::run;

// Needs the keyring of a D-Bus session: the credentials and the verifier are stored sealed.
class TestAuthenticationCubit : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    QTemporaryDir storeDir;
    std::unique_ptr<AuthenticationRepository> authRepository;
    std::unique_ptr<AccountsRepository> accountsRepository;
    std::unique_ptr<AuthenticationCubit> cubit;
    std::unique_ptr<vtl::test::StateRecorder<AuthenticationCubit>> recorder;

    LocalStorage &storage() const { return *VantrelApp::localStorage(); }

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
        if (v)
            vtl::test::recordSecret(*v);
        return v;
    }

    // Credentials from the published signed-in state; recorded for the run-wide log check.
    oauth::Credentials publishedCredentials() const
    {
        const auto *s = cubit->as<AuthenticationAuthenticated>();
        if (!s)
            qFatal("not signed in");
        recordAll(s->credentials);
        return s->credentials;
    }

    static void recordAll(const oauth::Credentials &c)
    {
        vtl::test::recordSecret(c.accessToken);
        if (c.refreshToken)
            vtl::test::recordSecret(*c.refreshToken);
        if (c.idToken)
            vtl::test::recordSecret(*c.idToken);
    }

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
        return QUrlQuery(QString::fromUtf8(body).replace(u'+', u' ')).queryItems(QUrl::FullyDecoded);
    }

    QString tokenResponseMode(const QString &mode)
    {
        sandbox->control("POST", QStringLiteral("/config"), json::Object{{QStringLiteral("token_response"), mode}});
        return mode;
    }

    void faultOnCore(const QString &path, int status)
    {
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("core")},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("status"), status}});
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VantrelTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_authentication_cubit"));
        sandbox = std::make_unique<Sandbox>();
        VantrelApp::setSettings(sandbox->clientSettings());
        VantrelApp::configureCore();
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        vtl::test::recordSecret(Sandbox::clientSecret);
        vtl::test::recordSecret(Sandbox::demoPassword);
        authRepository = std::make_unique<AuthenticationRepository>(storage());
        accountsRepository = std::make_unique<AccountsRepository>(*VantrelApp::api(), storage());
    }

    void init()
    {
        sandbox->reset();
        run(storage().deleteCredentials());
        run(storage().deleteGrantCodeVerifier());
        recorder.reset();
        cubit = std::make_unique<AuthenticationCubit>(*accountsRepository, *authRepository);
        recorder = std::make_unique<vtl::test::StateRecorder<AuthenticationCubit>>(*cubit);
        sandbox->clearJournal();
    }

    void cleanup() { cubit.reset(); }

    // ---- start-up check

    void startWithValidCredentials_data()
    {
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

        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationAuthenticated")});
        QVERIFY(publishedCredentials().toJson() == c.toJson());
        QVERIFY(storage().credentials().has_value());
        // Not QCOMPARE: a failure would print the tokens.
        QVERIFY(storage().credentials()->toJson() == c.toJson());
        QVERIFY(tokenRequests().isEmpty());
        QVERIFY(cubit->authenticated());
        QCOMPARE(cubit->stateName(), QStringLiteral("AuthenticationAuthenticated"));
    }

    void startWithExpiredCredentialsRefreshes()
    {
        const oauth::Credentials old = sandbox->issueCredentials(0);
        run(storage().setCredentials(old));
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));

        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationAuthenticated")});
        const oauth::Credentials fresh = publishedCredentials();
        QVERIFY(fresh.accessToken != old.accessToken);
        QVERIFY(!fresh.isExpired());
        QVERIFY(storedCredentials() == fresh);

        const auto sent = tokenRequests();
        QCOMPARE(sent.size(), 1);
        // The public client, no secret.
        QVERIFY(sent[0].header(QStringLiteral("Authorization")).isEmpty());
        const auto fields = form(sent[0].body);
        QCOMPARE(fields.value(0).second, QStringLiteral("refresh_token"));
        QCOMPARE(fields.value(1), qMakePair(QStringLiteral("refresh_token"), *old.refreshToken));
        QCOMPARE(fields.last(), qMakePair(QStringLiteral("client_id"), QStringLiteral("vantrel-desktop")));
    }

    void startWithUnrefreshableCredentials_data()
    {
        QTest::addColumn<bool>("withRefreshToken");
        QTest::addColumn<int>("requests");
        QTest::newRow("no refresh token: nothing sent") << false << 0;
        QTest::newRow("refresh token refused") << true << 1;
    }

    void startWithUnrefreshableCredentials()
    {
        QFETCH(bool, withRefreshToken);
        QFETCH(int, requests);
        oauth::Credentials old = sandbox->issueCredentials(0);
        if (withRefreshToken)
            old.refreshToken = QStringLiteral("unknown-refresh-token");
        else
            old.refreshToken.reset();
        run(storage().setCredentials(old));
        run(storage().setGrantCodeVerifier(Util::createCodeVerifier()));

        LogCapture log;
        run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/"))));
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationUnauthenticated")});
        QCOMPARE(tokenRequests().size(), requests);
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        QVERIFY(!storedVerifier());
        QCOMPARE(log.developerLines().size(), 1);
        QVERIFY(log.developerLines().first().startsWith(QStringLiteral("Error refreshing credentials ")));
        QVERIFY(!log.developerLines().first().contains(old.accessToken));
    }

    void startWithoutCredentialsAlternatesTheVerifier()
    {
        const QUrl uri(QStringLiteral("file:///work/"));
        run(cubit->onAppStart(uri));
        const auto first = storedVerifier();
        QVERIFY(first);
        QCOMPARE(first->size(), 128);

        run(cubit->onAppStart(uri));
        QVERIFY(!storedVerifier());

        run(cubit->onAppStart(uri));
        const auto third = storedVerifier();
        QVERIFY(third);
        QVERIFY(*third != *first);

        // An error answer instead of a code publishes nothing either.
        run(cubit->onAppStart(QUrl(QStringLiteral("vantrel://callback?error=access_denied"))));
        QVERIFY(recorder->empty());
        QCOMPARE(cubit->stateName(), QStringLiteral("AuthenticationInitial"));
        QVERIFY(tokenRequests().isEmpty());
    }

    void startWithAuthorizationCode_data()
    {
        QTest::addColumn<bool>("matchingVerifier");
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
        const QString verifier = *storedVerifier();
        const QString challenge =
            AuthorizationCodeGrant::codeChallenge(matchingVerifier ? verifier : Util::createCodeVerifier());
        const json::Value minted = sandbox->control(
            "POST", QStringLiteral("/authorization-codes"),
            json::Object{{QStringLiteral("code_challenge"), challenge},
                         {QStringLiteral("redirect_uri"), redirect.toString()}});
        const QString code = minted.toObject().find(u"code")->toString();
        vtl::test::recordSecret(code);

        QUrl uri = redirect;
        uri.setQuery(QStringLiteral("code=%1&state=xyz").arg(code));
        LogCapture log;
        run(cubit->onAppStart(uri));
        QCOMPARE(names(), states);
        QVERIFY(!storedVerifier()); // consumed either way

        const auto sent = tokenRequests();
        QCOMPARE(sent.size(), 1);
        const auto fields = form(sent[0].body);
        QCOMPARE(fields.value(0).second, QStringLiteral("authorization_code"));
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
            auto store = LocalStorage::openStore();
            store->setValue(QStringLiteral("credentials"), QStringLiteral("not json"));
            store->sync();
        }
        QVERIFY_THROWS_EXCEPTION(std::exception, run(cubit->onAppStart(QUrl(QStringLiteral("file:///work/")))));
        QVERIFY(recorder->empty());
        QVERIFY(LocalStorage::openStore()->contains(QStringLiteral("credentials")));
    }

    // ---- sign-in

    void loginSignsInAndStoresTheName()
    {
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"),
                                       QStringLiteral("AuthenticationAuthenticated")}));
        const oauth::Credentials c = publishedCredentials();
        QVERIFY(storedCredentials() == c);
        QCOMPARE(run(LocalStorage().getUserName()), QStringLiteral("Dana Demo"));

        const auto sent = tokenRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header(QStringLiteral("Authorization")),
                 QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("dfkcovq-kqrje:sandbox-secret").toBase64()));
        QVERIFY(sent[0].header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("application/x-www-form-urlencoded")));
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
        QTest::addColumn<QString>("mode");     // token answer mode of the sandbox
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");   // part of the printed error
        QTest::newRow("wrong password") << "normal" << "Wrong-Pass-1" << "invalid_grant";
        QTest::newRow("no content type") << "no_content_type" << "" << "content type was not JSON";
        QTest::newRow("text/plain") << "text_plain" << "" << "content type was not JSON";
        QTest::newRow("mac token") << "token_type_mac" << "" << "unknown token type";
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
        vtl::test::recordSecret(password);
        tokenResponseMode(mode);

        LogCapture log;
        run(cubit->makeLogin(Sandbox::demoEmail, password));
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationFailed")}));
        const QStringList errors = log.linesContaining(QStringLiteral("err "));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("err ")) && errors[0].contains(reason), qPrintable(errors[0]));
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
    }

    void loginWhoseAccountQueryFailsStoresNothing()
    {
        faultOnCore(QStringLiteral("/Echo/whoami"), 500);
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationFailed")}));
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
        QCOMPARE(names(), (QStringList{QStringLiteral("AuthenticationSigningUp"), QStringLiteral("AuthenticationSigningUpCompleted"),
                                       QStringLiteral("AuthenticationAuthenticating"), QStringLiteral("AuthenticationAuthenticated")}));
        publishedCredentials();
        QVERIFY(storage().appCredentials());
        recordAll(*storage().appCredentials());
        QCOMPARE(run(LocalStorage().getUserName()), QStringLiteral("Nora New"));

        const auto identity = sandbox->journal(QStringLiteral("identity"));
        QCOMPARE(identity.size(), 3);
        QCOMPARE(form(identity[0].body), (QList<QPair<QString, QString>>{
                                             {QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                                             {QStringLiteral("scope"), QStringLiteral("IdentityServerApi create-users")}}));
        QVERIFY(identity[0].header(QStringLiteral("Authorization")).startsWith(QStringLiteral("Basic ")));
        QCOMPARE(identity[1].target, QStringLiteral("/register"));
        QCOMPARE(identity[1].header(QStringLiteral("Authorization")),
                 QStringLiteral("Bearer ") + storage().appCredentials()->accessToken);
        const auto body = json::Document::parse(identity[1].body)->toValue().toObject();
        QStringList keys;
        for (const auto &[k, v] : body)
            keys << k;
        QCOMPARE(keys, (QStringList{QStringLiteral("Email"), QStringLiteral("FullName"), QStringLiteral("AccountName"),
                                    QStringLiteral("CompanyName"), QStringLiteral("Password")}));
        QCOMPARE(form(identity[2].body).value(1).second, email);
    }

    void signupFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("states");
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
        if (storage().appCredentials())
            recordAll(*storage().appCredentials());
        if (states.last() == u"AuthenticationSignUpFailed") {
            const QStringList lines = log.lines();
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
        QCOMPARE(names(), QStringList{QStringLiteral("AuthenticationUnauthenticated")});
    }

    void logoutRemovesCredentialsAndVerifierKeepsTheName()
    {
        run(cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword));
        publishedCredentials();
        run(storage().setGrantCodeVerifier(Util::createCodeVerifier()));
        run(cubit->logout());
        QCOMPARE(names().last(), QStringLiteral("AuthenticationUnauthenticated"));
        QVERIFY(!storage().credentials());
        QVERIFY(!storedCredentials());
        QVERIFY(!storedVerifier());
        QCOMPARE(run(LocalStorage().getUserName()), QStringLiteral("Dana Demo"));
    }

    // A cubit that goes away while its sign-in is in flight is not touched when the answer comes.
    void cubitDestroyedDuringLogin()
    {
        sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("identity")},
                           {QStringLiteral("path"), QStringLiteral("/connect/token")},
                           {QStringLiteral("delay_ms"), 200}});
        auto task = cubit->makeLogin(Sandbox::demoEmail, Sandbox::demoPassword);
        cubit.reset();
        run(std::move(task));
        if (storage().credentials())
            recordAll(*storage().credentials());
    }
};

QTEST_GUILESS_MAIN(TestAuthenticationCubit)
#include "tst_authentication_cubit.moc"
