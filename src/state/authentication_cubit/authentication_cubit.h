#pragma once

#include "state/authentication_cubit/authentication_state.h"
#include "state/authentication_cubit/token_requests.h"
#include "state/cubit.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class AccountsRepository;
class AuthenticationRepository;
class RepositoryProvider;

class AuthenticationCubit;
using AuthenticationCubitBase =
    Cubit<AuthenticationCubit, AuthenticationInitial, AuthenticationAuthenticating,
          AuthenticationAuthenticated, AuthenticationFailed, AuthenticationUnauthenticated,
          AuthenticationSigningUp, AuthenticationSigningUpCompleted, AuthenticationSignUpFailed>;

// The one sign-in state holder of the run: the start-up check of the stored credentials, sign-in,
// sign-up and sign-out.
//
// Each operation's work on the service and the store needs no holder: it runs to its end when the
// holder is destroyed meanwhile, so that what must be removed from the store is removed all the
// same. The holder awaits that work through alive() and publishes what it gives.
class AuthenticationCubit : public CubitBase, public AuthenticationCubitBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dependency tree")
    // The kind of the state, which the views compare; `stateName` is its name, as the logs and
    // tests read it.
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY stateChanged)
    // The text that a failed sign-in shows; empty in every other state.
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
public:
    // The states, in their order.
    enum Status {
        Initial,
        Authenticating,
        Authenticated,
        Failed,
        Unauthenticated,
        SigningUp,
        SigningUpCompleted,
        SignUpFailed
    };
    Q_ENUM(Status)

    // Both are needed: the holder is made by the dependency tree, never from QML.
    struct Repositories {
        AccountsRepository *accountsRepository = nullptr;
        AuthenticationRepository *authenticationRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
    };

    explicit AuthenticationCubit(Repositories repositories, QObject *parent = nullptr);
    AuthenticationCubit(AccountsRepository &accountsRepository, AuthenticationRepository &authenticationRepository,
                        QObject *parent = nullptr)
        : AuthenticationCubit(Repositories{&accountsRepository, &authenticationRepository}, parent)
    {
    }

    Status status() const { return kind<Status>(); }

    bool authenticated() const { return is<AuthenticationAuthenticated>(); }
    QString failureMessage() const;

    // The start-up check: valid stored credentials, expired ones refreshed, or (with none stored)
    // an authorization response in the start URI's query exchanged.
    QCoro::Task<> onAppStart(QUrl uri);
    QCoro::Task<> makeLogin(QString username, QString password);
    QCoro::Task<> signup(QString accountName, QString companyName, QString email, QString fullName, QString password);
    QCoro::Task<> logout();
    // The authorization-code grant over the stored verifier, or over a new one that is stored.
    QCoro::Task<AuthorizationCodeGrant> getGrant();

    // For the views: each starts its operation in the guarded context.
    Q_INVOKABLE void startAppStart(const QUrl &uri);
    Q_INVOKABLE void startLogin(const QString &username, const QString &password);
    Q_INVOKABLE void startSignup(const QString &accountName, const QString &companyName, const QString &email,
                                 const QString &fullName, const QString &password);
    Q_INVOKABLE void startLogout();

private:
    const Repositories m_repositories;
    const ServiceConfig m_service;
};
