#include "state/authentication_cubit/authentication_cubit.h"

#include "auth/local_storage.h"
#include "i18n/my_localization.h"
#include "i18n/strings_messages_all.h"
#include "i18n/strings_messages_en.h"
#include "net/network.h"
#include "net/request_config.h"
#include "reporting/guarded.h"
#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

const char *authenticationStateName(const AuthenticationState &state)
{
    return stateNameOf(state);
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

// What the sign-in form tells the user: only a refused grant means that the e-mail address or the
// password is wrong; a missing network is named; every other failure is the service's.
QString signInFailureKey(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const oauth::AuthorizationError &e) {
        if (e.error == QLatin1String("invalid_grant"))
            return QStringLiteral("wrongCredentials");
    } catch (const VantrelError &e) {
        if (e.type == ErrorType::noConnection)
            return QStringLiteral("noConnection");
    } catch (const TransportError &e) {
        switch (e.networkError()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return QStringLiteral("noConnection");
        default:
            break;
        }
    } catch (...) {
    }
    return QStringLiteral("serverError");
}

// Only the identity service turning the refresh token down ends a stored sign-in at start; an
// outage (no answer, a 5xx, an answer that is not a token answer) does not.
bool refreshRefused(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const oauth::AuthorizationError &e) {
        return e.isRefusal();
    } catch (const oauth::NotRefreshableError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

AuthenticationCubit::AuthenticationCubit(AccountsRepository &accountsRepository,
                                         AuthenticationRepository &authenticationRepository, QObject *parent)
    : CubitBase(parent), AuthenticationCubitBase(AuthenticationInitial{}),
      m_accountsRepository(accountsRepository), m_authenticationRepository(authenticationRepository),
      m_service(accountsRepository.serviceConfig())
{
}

QString AuthenticationCubit::failureMessage() const
{
    const auto *failed = as<AuthenticationFailed>();
    if (!failed)
        return {};
    if (failed->messageKey == QLatin1String("wrongCredentials"))
        return MyLocalization::wrongCredentials();
    // The generated catalogue's own messages, in its English when no table is current.
    return messages::lookup(failed->messageKey).value_or(messages::messagesTable().value(failed->messageKey));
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
        bool refreshed = false;
        try {
            auto nam = net::makeNetworkAccessManager();
            oauth::Credentials fresh = co_await oauth::refresh(*nam, *credentials, m_service.clientId);
            refreshed = true;
            co_await repository.setCredentials(fresh);
            if (!self)
                co_return;
            emitState(AuthenticationAuthenticated{std::move(fresh)});
        } catch (...) {
            error = std::current_exception();
        }
        if (error && !refreshed && !refreshRefused(error)) {
            // The service could not be asked: start as the stored user; the gateway refreshes the
            // credentials again before the next request.
            logging::developer(QStringLiteral("Error refreshing credentials ") + describe(error));
            if (self)
                emitState(AuthenticationAuthenticated{*credentials});
            co_return;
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
    std::optional<AuthorizationResponse> response = readAuthorizationResponse(uri);
    if (!response)
        co_return;

    std::exception_ptr error;
    try {
        grant.setRedirectUri(response->redirectUri);
        TokenClient client = co_await grant.handleAuthorizationResponse(std::move(response->parameters));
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
        // A verifier left by an earlier start has no use once the user is signed in.
        co_await repository.deleteGrantCodeVerifier();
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
        emitState(AuthenticationFailed{signInFailureKey(error)});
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
    // The next person at this machine is not greeted with the last user's name.
    co_await repository.deleteUserName();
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
