#include "state/authentication_cubit/authentication_cubit.h"

#include "auth/local_storage.h"
#include "net/network.h"
#include "reporting/guarded.h"
#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrlQuery>

const char *authenticationStateName(const AuthenticationState &state)
{
    static constexpr const char *names[] = {
        "AuthenticationInitial",         "AuthenticationAuthenticating",    "AuthenticationAuthenticated",
        "AuthenticationFailed",          "AuthenticationUnauthenticated",   "AuthenticationSigningUp",
        "AuthenticationSigningUpCompleted", "AuthenticationSignUpFailed"};
    static_assert(std::size(names) == std::variant_size_v<AuthenticationState>);
    return names[state.index()];
}

namespace {

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

AuthenticationCubit::AuthenticationCubit(AccountsRepository &accountsRepository,
                                         AuthenticationRepository &authenticationRepository, QObject *parent)
    : AuthenticationCubitBase(AuthenticationInitial{}, parent), m_accountsRepository(accountsRepository),
      m_authenticationRepository(authenticationRepository), m_service(accountsRepository.serviceConfig())
{
}

QString AuthenticationCubit::stateName() const
{
    return QString::fromLatin1(authenticationStateName(state()));
}

QCoro::Task<> AuthenticationCubit::onAppStart(QUrl uri)
{
    QPointer<AuthenticationCubit> self(this);
    AuthenticationRepository &repository = m_authenticationRepository;

    // A failure here is not handled: it reaches the guarded context, and the state stays.
    const std::optional<oauth::Credentials> credentials = co_await repository.getCredentials();
    if (!self)
        co_return;

    if (credentials && !credentials->isExpired()) {
        emitState(AuthenticationAuthenticated{*credentials});
        co_return;
    }

    if (credentials) {
        std::exception_ptr error;
        try {
            auto nam = net::makeNetworkAccessManager();
            oauth::Credentials fresh = co_await oauth::refresh(*nam, *credentials, m_service.clientId);
            co_await repository.setCredentials(fresh);
            if (!self)
                co_return;
            emitState(AuthenticationAuthenticated{std::move(fresh)});
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            co_await repository.deleteCredentials();
            co_await repository.deleteGrantCodeVerifier();
            logging::developer(QStringLiteral("Error refreshing credentials ") + describe(error));
            if (self)
                emitState(AuthenticationUnauthenticated{});
        }
        co_return;
    }

    AuthorizationCodeGrant grant = co_await getGrant();
    if (!self)
        co_return;
    const QUrlQuery query(uri);
    if (!query.hasQueryItem(QStringLiteral("code")))
        co_return;

    std::exception_ptr error;
    try {
        QMap<QString, QString> parameters;
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
            parameters.insert(name, value);
        // The authorization request redirected to the start URI itself; the exchange repeats it.
        QUrl redirectUri = uri;
        redirectUri.setQuery(QString());
        redirectUri.setFragment(QString());
        grant.setRedirectUri(redirectUri.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment));
        TokenClient client = co_await grant.handleAuthorizationResponse(std::move(parameters));
        co_await repository.setCredentials(client.credentials);
        if (!self)
            co_return;
        emitState(AuthenticationAuthenticated{client.credentials});
        client.close();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        co_await repository.deleteCredentials();
        co_await repository.deleteGrantCodeVerifier();
        logging::developer(QStringLiteral("Error checking the token ") + describe(error));
        if (self)
            emitState(AuthenticationUnauthenticated{});
    }
}

QCoro::Task<AuthorizationCodeGrant> AuthenticationCubit::getGrant()
{
    AuthenticationRepository &repository = m_authenticationRepository;
    const std::optional<QString> stored = co_await repository.getGrantCodeVerifier();
    if (!stored) {
        const QString verifier = Util::createCodeVerifier();
        AuthorizationCodeGrant grant(m_service.clientId, m_service.authorizationEndpoint(), m_service.tokenEndpoint(),
                                     verifier);
        co_await repository.setGrantCodeVerifier(verifier);
        co_return grant;
    }
    AuthorizationCodeGrant grant(m_service.clientId, m_service.authorizationEndpoint(), m_service.tokenEndpoint(),
                                 *stored);
    co_await repository.deleteGrantCodeVerifier();
    co_return grant;
}

QCoro::Task<> AuthenticationCubit::makeLogin(QString username, QString password)
{
    QPointer<AuthenticationCubit> self(this);
    AuthenticationRepository &repository = m_authenticationRepository;
    AccountsRepository &accounts = m_accountsRepository;
    emitState(AuthenticationAuthenticating{});

    std::exception_ptr error;
    bool stored = false;
    try {
        TokenClient client = co_await requestUserCredentials(m_service, username, password);
        co_await repository.setCredentials(client.credentials);
        stored = true;
        const QString name = co_await accounts.getCurrentAccount();
        co_await accounts.setUserName(name);
        if (!self)
            co_return;
        emitState(AuthenticationAuthenticated{client.credentials});
        client.close();
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        co_return;

    logging::console(QStringLiteral("err ") + describe(error));
    // Not signed in behind an error: what this sign-in stored goes again.
    if (stored) {
        try {
            co_await repository.deleteCredentials();
        } catch (const std::exception &e) {
            logging::console(QStringLiteral("err ") + errorText(e));
        }
    }
    if (self)
        emitState(AuthenticationFailed{});
}

QCoro::Task<> AuthenticationCubit::signup(QString accountName, QString companyName, QString email, QString fullName,
                                          QString password)
{
    QPointer<AuthenticationCubit> self(this);
    AuthenticationRepository &repository = m_authenticationRepository;
    AccountsRepository &accounts = m_accountsRepository;
    emitState(AuthenticationSigningUp{});

    std::exception_ptr error;
    try {
        // Built outside the co_await expressions: GCC 12 miscompiles brace lists inside them.
        QStringList scopes;
        scopes << QStringLiteral("IdentityServerApi") << QStringLiteral("create-users");
        TokenClient client = co_await requestAppCredentials(m_service, scopes);
        co_await repository.setAppCredentials(client.credentials);
        json::Object body;
        body.insert(QStringLiteral("Email"), email);
        body.insert(QStringLiteral("FullName"), fullName);
        body.insert(QStringLiteral("AccountName"), accountName);
        body.insert(QStringLiteral("CompanyName"), companyName);
        body.insert(QStringLiteral("Password"), password);
        co_await accounts.signUp(std::move(body));
        if (!self)
            co_return;
        emitState(AuthenticationSigningUpCompleted{});
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        logging::console(QStringLiteral("Error"));
        logging::console(describe(error));
        if (self)
            emitState(AuthenticationSignUpFailed{});
        co_return;
    }
    co_await makeLogin(email, password);
}

QCoro::Task<> AuthenticationCubit::logout()
{
    QPointer<AuthenticationCubit> self(this);
    AuthenticationRepository &repository = m_authenticationRepository;
    const std::optional<oauth::Credentials> credentials = co_await repository.getCredentials();
    if (credentials) {
        co_await repository.deleteCredentials();
        co_await repository.deleteGrantCodeVerifier();
    }
    if (self)
        emitState(AuthenticationUnauthenticated{});
}

void AuthenticationCubit::startAppStart(const QUrl &uri)
{
    runGuarded(onAppStart(uri));
}

void AuthenticationCubit::startLogin(const QString &username, const QString &password)
{
    runGuarded(makeLogin(username, password));
}

void AuthenticationCubit::startSignup(const QString &accountName, const QString &companyName, const QString &email,
                                      const QString &fullName, const QString &password)
{
    runGuarded(signup(accountName, companyName, email, fullName, password));
}

void AuthenticationCubit::startLogout()
{
    runGuarded(logout());
}
