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
#include "repositories/repository_provider.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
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

// Runs an operation whose steps are awaited through alive(): it ends quietly where the holder is
// found gone, as the load and change paths of the other holders do.
template <typename Body> QCoro::Task<> untilGone(Body body)
{
    try {
        co_await body();
    } catch (const holders::HolderGone &) {
    }
}

using Repositories = AuthenticationCubit::Repositories;

// The operations' work on the service and the store. None of it touches the holder, so it runs to
// its end when the holder is destroyed meanwhile: what must leave the store leaves it all the same.

// Expired stored credentials refreshed and stored. The stored ones again when the service could
// not be asked; nothing when the refresh was refused or the new ones could not be stored: the
// stored credentials and verifier are removed then.
QCoro::Task<std::optional<oauth::Credentials>> refreshStored(AuthenticationRepository &repository, QString clientId,
                                                            oauth::Credentials stored)
{
    std::exception_ptr error;
    bool refreshed = false;
    try {
        auto nam = net::makeNetworkAccessManager();
        oauth::Credentials fresh = co_await oauth::refresh(*nam, stored, clientId);
        refreshed = true;
        co_await repository.setCredentials(fresh);
        co_return fresh;
    } catch (...) {
        error = std::current_exception();
    }
    // When the service could not be asked, the stored user starts signed in; the gateway refreshes
    // the credentials again before the next request.
    const bool unasked = !refreshed && !refreshRefused(error);
    if (!unasked) {
        co_await repository.deleteCredentials();
        co_await repository.deleteGrantCodeVerifier();
    }
    logging::developer(QStringLiteral("Error refreshing credentials ") + describe(error));
    if (unasked)
        co_return stored;
    co_return std::nullopt;
}

// The credentials of an authorization response exchanged through the grant, stored; nothing when
// the exchange or the storing failed: the stored credentials and verifier are removed then.
QCoro::Task<std::optional<oauth::Credentials>> exchangeCode(AuthenticationRepository &repository,
                                                           AuthorizationCodeGrant grant, AuthorizationResponse response)
{
    std::exception_ptr error;
    try {
        grant.setRedirectUri(response.redirectUri);
        TokenClient client = co_await grant.handleAuthorizationResponse(std::move(response.parameters));
        co_await repository.setCredentials(client.credentials);
        client.close();
        co_return client.credentials;
    } catch (...) {
        error = std::current_exception();
    }
    co_await repository.deleteCredentials();
    co_await repository.deleteGrantCodeVerifier();
    logging::developer(QStringLiteral("Error checking the token ") + describe(error));
    co_return std::nullopt;
}

// A password sign-in: the credentials, stored with the user's name; or, when a step failed, the
// message key of the failure, printed, and what this sign-in stored removed again.
struct SignIn {
    std::optional<oauth::Credentials> credentials;
    QString failureKey;
};

QCoro::Task<SignIn> signIn(Repositories r, ServiceConfig service, QString username, QString password)
{
    std::exception_ptr error;
    bool stored = false;
    try {
        TokenClient client = co_await requestUserCredentials(service, username, password);
        co_await r.authenticationRepository->setCredentials(client.credentials);
        stored = true;
        const QString name = co_await r.accountsRepository->getCurrentAccount();
        co_await r.accountsRepository->setUserName(name);
        // A verifier left by an earlier start has no use once the user is signed in.
        co_await r.authenticationRepository->deleteGrantCodeVerifier();
        client.close();
        co_return SignIn{client.credentials, QString()};
    } catch (...) {
        error = std::current_exception();
    }
    logging::console(QStringLiteral("err ") + describe(error));
    // Not signed in behind an error: what this sign-in stored goes again.
    if (stored) {
        try {
            co_await r.authenticationRepository->deleteCredentials();
        } catch (const std::exception &e) {
            logging::console(QStringLiteral("err ") + errorText(e));
        }
    }
    co_return SignIn{std::nullopt, signInFailureKey(error)};
}

// Registers an account under application credentials of its own; false when that failed (printed).
QCoro::Task<bool> registerAccount(Repositories r, ServiceConfig service, json::Object body)
{
    std::exception_ptr error;
    try {
        // Built outside the co_await expressions: GCC 12 miscompiles brace lists inside them.
        QStringList scopes;
        scopes << QStringLiteral("IdentityServerApi") << QStringLiteral("create-users");
        TokenClient client = co_await requestAppCredentials(service, scopes);
        co_await r.authenticationRepository->setAppCredentials(client.credentials);
        co_await r.accountsRepository->signUp(std::move(body));
        co_return true;
    } catch (...) {
        error = std::current_exception();
    }
    logging::console(QStringLiteral("Error"));
    logging::console(describe(error));
    co_return false;
}

// The sign-out's removals.
QCoro::Task<> signOut(AuthenticationRepository &repository)
{
    const std::optional<oauth::Credentials> credentials = co_await repository.getCredentials();
    if (credentials) {
        co_await repository.deleteCredentials();
        co_await repository.deleteGrantCodeVerifier();
    }
    // The next person at this machine is not greeted with the last user's name.
    co_await repository.deleteUserName();
}

} // namespace

AuthenticationCubit::Repositories AuthenticationCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.accountsRepository = &tree.accounts(), .authenticationRepository = &tree.authentication()};
}

AuthenticationCubit::AuthenticationCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), AuthenticationCubitBase(AuthenticationInitial{}), m_repositories(repositories),
      m_service(repositories.accountsRepository->serviceConfig())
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
    return untilGone([this, uri]() -> QCoro::Task<> {
        AuthenticationRepository &repository = *m_repositories.authenticationRepository;
        // A failure here is not handled: it reaches the guarded context, and the state stays.
        const std::optional<oauth::Credentials> credentials = co_await alive(repository.getCredentials());

        if (credentials && !credentials->isExpired()) {
            emitState(AuthenticationAuthenticated{*credentials});
            co_return;
        }

        if (credentials) {
            const std::optional<oauth::Credentials> current =
                co_await alive(refreshStored(repository, m_service.clientId, *credentials));
            if (current)
                emitState(AuthenticationAuthenticated{*current});
            else
                emitState(AuthenticationUnauthenticated{});
            co_return;
        }

        AuthorizationCodeGrant grant = co_await alive(getGrant());
        std::optional<AuthorizationResponse> response = readAuthorizationResponse(uri);
        if (!response)
            co_return;
        const std::optional<oauth::Credentials> exchanged =
            co_await alive(exchangeCode(repository, std::move(grant), std::move(*response)));
        if (exchanged)
            emitState(AuthenticationAuthenticated{*exchanged});
        else
            emitState(AuthenticationUnauthenticated{});
    });
}

QCoro::Task<AuthorizationCodeGrant> AuthenticationCubit::getGrant()
{
    AuthenticationRepository &repository = *m_repositories.authenticationRepository;
    // The grant is made after the first step, when the holder may be gone: its settings go along.
    const ServiceConfig service = m_service;
    const std::optional<QString> stored = co_await repository.getGrantCodeVerifier();
    if (!stored) {
        const QString verifier = Util::createCodeVerifier();
        AuthorizationCodeGrant grant(service.clientId, service.authorizationEndpoint(), service.tokenEndpoint(),
                                     verifier);
        co_await repository.setGrantCodeVerifier(verifier);
        co_return grant;
    }
    AuthorizationCodeGrant grant(service.clientId, service.authorizationEndpoint(), service.tokenEndpoint(), *stored);
    co_await repository.deleteGrantCodeVerifier();
    co_return grant;
}

QCoro::Task<> AuthenticationCubit::makeLogin(QString username, QString password)
{
    return untilGone([this, username, password]() -> QCoro::Task<> {
        emitState(AuthenticationAuthenticating{});
        const SignIn result = co_await alive(signIn(m_repositories, m_service, username, password));
        if (result.credentials)
            emitState(AuthenticationAuthenticated{*result.credentials});
        else
            emitState(AuthenticationFailed{result.failureKey});
    });
}

QCoro::Task<> AuthenticationCubit::signup(QString accountName, QString companyName, QString email, QString fullName,
                                          QString password)
{
    return untilGone([this, accountName, companyName, email, fullName, password]() -> QCoro::Task<> {
        emitState(AuthenticationSigningUp{});
        json::Object body;
        body.insert(QStringLiteral("Email"), email);
        body.insert(QStringLiteral("FullName"), fullName);
        body.insert(QStringLiteral("AccountName"), accountName);
        body.insert(QStringLiteral("CompanyName"), companyName);
        body.insert(QStringLiteral("Password"), password);
        const bool registered = co_await alive(registerAccount(m_repositories, m_service, std::move(body)));
        if (!registered) {
            emitState(AuthenticationSignUpFailed{});
            co_return;
        }
        emitState(AuthenticationSigningUpCompleted{});
        co_await makeLogin(email, password);
    });
}

QCoro::Task<> AuthenticationCubit::logout()
{
    return untilGone([this]() -> QCoro::Task<> {
        co_await alive(signOut(*m_repositories.authenticationRepository));
        emitState(AuthenticationUnauthenticated{});
    });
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
