#pragma once

#include "app/router.h"
#include "state/drawer_cubit/drawer_cubit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthenticationCubit;
class RepositoryProvider;

// The root of the window: owns the router (made at once) and the dependency tree (made 1 ms
// after the object is complete): the repositories, each made at its first lookup, the sign-in
// state holder, which starts its start-up check with `uri` at once, and the drawer state holder.
// Main.qml shows the splash screen until `ready`.
class MyApp : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QUrl uri READ uri WRITE setUri NOTIFY uriChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The text of the error that stopped the tree from being built, else empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY readyChanged)
    Q_PROPERTY(Router *router READ router CONSTANT)
    // The sign-in state holder (stateName, authenticated, makeLogin, signup, logout).
    Q_PROPERTY(QObject *authenticationCubit READ authenticationCubitObject NOTIFY readyChanged)
    Q_PROPERTY(DrawerCubit *drawerCubit READ drawerCubit NOTIFY readyChanged)
    // The stored full name as last read by readUserName(); `hasUserName` false while none is known.
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(bool hasUserName READ hasUserName NOTIFY userNameChanged)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl CONSTANT)
    // The avatar picture as fetched once by loadAvatar(); empty while it loads, when no address
    // is set and when it cannot be fetched (the bar then shows the person icon).
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY avatarSourceChanged)
    // Whether a request to the service is still without its answer (see ApiClient); false before
    // `ready`.
    Q_PROPERTY(bool awaitingAnswers READ awaitingAnswers NOTIFY awaitingAnswersChanged)

public:
    explicit MyApp(QObject *parent = nullptr);
    ~MyApp() override;

    QUrl uri() const { return m_uri; }
    void setUri(const QUrl &uri);
    bool ready() const { return m_ready; }
    QString errorText() const { return m_errorText; }
    Router *router() const { return m_router; }
    QString userName() const { return m_userName; }
    bool hasUserName() const { return m_hasUserName; }
    QUrl avatarUrl() const;
    QUrl avatarSource() const { return m_avatarSource; }
    bool awaitingAnswers() const;

    // The tree; null before `ready`.
    RepositoryProvider *repositories() const { return m_repositories.get(); }
    AuthenticationCubit *authenticationCubit() const;
    QObject *authenticationCubitObject() const;
    // Made at its first lookup; null before `ready`.
    DrawerCubit *drawerCubit();

    // Reads the stored user name anew; `userName` follows when the read completes.
    Q_INVOKABLE void readUserName();
    // Fetches the avatar picture the first time it is called; later calls do nothing, so every
    // page's bar shares one fetch (and one failure).
    Q_INVOKABLE void loadAvatar();

    // The MyApp of the window that an item (or any object below one) is shown in.
    static MyApp *of(const QObject *object);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void uriChanged();
    void readyChanged();
    void userNameChanged();
    void avatarSourceChanged();
    void awaitingAnswersChanged();

private:
    void initializeApp();

    QUrl m_uri;
    bool m_ready = false;
    QString m_errorText;
    Router *m_router;
    std::unique_ptr<RepositoryProvider> m_repositories;
    QPointer<QObject> m_authenticationCubit;
    QPointer<DrawerCubit> m_drawerCubit;
    QString m_userName;
    bool m_hasUserName = false;
    int m_userNameReads = 0;
    bool m_avatarRequested = false;
    QUrl m_avatarSource;
};
