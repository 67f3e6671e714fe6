/*
 * Builds the client's object tree in two steps and hands it to QML. The constructor only makes the
 * router and installs the repository finder; componentComplete then schedules initializeApp, which
 * builds the repositories and the sign-in holder, sets m_ready and starts the sign-in check with
 * the current uri. Accessors to the tree give null until then, and a failed build leaves m_ready
 * false with the reason in m_errorText. The avatar and the user name load asynchronously and reach
 * the views through their change signals.
 */
#include "app/my_app.h"

#include "app/router.h"
#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/api_client.h"
#include "repositories/repository_provider.h"
#include "state/drawer_cubit/drawer_cubit.h"
#include "state/holder_support/qml_holder_support.h"
#include "util/logging.h"

#if __has_include("state/authentication_cubit/authentication_cubit.h")
#include "state/authentication_cubit/authentication_cubit.h"
// Without the header the file still builds: authenticationCubit() then returns null and
// initializeApp makes no sign-in holder.
#define VTL_HAS_AUTHENTICATION_CUBIT 1
#endif

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <exception>

MyApp::MyApp(QObject *parent) : QObject(parent), m_router(new Router(this))
{
    // The only locale of the client.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // State holders made by the screens find their repositories in the tree of their window.
    holders::setRepositoryFinder([](const QObject *object) -> RepositoryProvider * {
        // Gives null when the object has no MyApp above it or in its window, and also before
        // initializeApp has made the repositories.
        MyApp *app = MyApp::of(object);
        return app ? app->repositories() : nullptr;
    });
}

// Both holders are children of this object. Left to ~QObject, they would be deleted only after the
// member m_repositories is gone. A holder already deleted reads as null in its QPointer, and
// deleting null does nothing.
MyApp::~MyApp()
{
    // The holders refer to repositories: they go first.
    delete m_authenticationCubit.data();
    delete m_drawerCubit.data();
}

void MyApp::setUri(const QUrl &uri)
{
    // An equal value emits nothing. A change after initializeApp has run is signalled but does not
    // restart the sign-in check, which took m_uri once.
    if (uri == m_uri)
        return;
    m_uri = uri;
    emit uriChanged();
}

QUrl MyApp::avatarUrl() const
{
    return QUrl(VantrelApp::settings().avatarUrl);
}

void MyApp::loadAvatar()
{
    if (m_avatarRequested)
        return;
    // Set before the checks below, so a call that finds no address or no engine also uses up the
    // single attempt.
    m_avatarRequested = true;
    const QUrl url = avatarUrl();
    QQmlEngine *engine = qmlEngine(this);
    if (url.isEmpty() || !url.isValid() || !engine || !engine->networkAccessManager())
        return;
    // Owned by the app: a window closed before the answer aborts the fetch.
    QNetworkReply *reply = engine->networkAccessManager()->get(QNetworkRequest(url));
    reply->setParent(this);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // The reply is still emitting finished here, so it is released later from the event loop.
        reply->deleteLater();
        QImage picture;
        if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll())) {
            // User info and query are cut from the address to keep them out of the log.
            logging::developer(QStringLiteral("Avatar picture not loaded from ")
                               + url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery) + QStringLiteral(": ")
                               + (reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                           : QStringLiteral("not a picture")));
            return;
        }
        // Kept at the size the bar draws it.
        picture = picture.scaled(100, 100, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Expanding gives the shorter side 100 and crops nothing: a 400x200 picture is now
        // 200x100.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The picture travels inside the URL itself, so showing it needs no second request.
        m_avatarSource = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        emit avatarSourceChanged();
    });
}

AuthenticationCubit *MyApp::authenticationCubit() const
{
#ifdef VTL_HAS_AUTHENTICATION_CUBIT
    // The member is held as a plain QObject pointer; the cast holds because only initializeApp
    // sets it, and to this type.
    return static_cast<AuthenticationCubit *>(m_authenticationCubit.data());
#else
    return nullptr;
#endif
}

bool MyApp::awaitingAnswers() const
{
    const ApiCalls *api = m_ready ? VantrelApp::api() : nullptr;
    return api && api->client().awaitingAnswers();
}

QObject *MyApp::authenticationCubitObject() const
{
    return m_authenticationCubit.data();
}

void MyApp::componentComplete()
{
    // Lets the event loop run before the tree is built. With this object as context, the call is
    // dropped if the app is destroyed first.
    QTimer::singleShot(1, this, &MyApp::initializeApp);
}

void MyApp::initializeApp()
{
    try {
        LocalStorage *storage = VantrelApp::localStorage();
        ApiCalls *api = VantrelApp::api();
        if (!storage || !api)
            throw std::logic_error("The app is not configured");
        m_repositories = std::make_unique<RepositoryProvider>(*api, *storage);
        connect(&api->client(), &ApiClient::awaitingAnswersChanged, this, &MyApp::awaitingAnswersChanged);
#ifdef VTL_HAS_AUTHENTICATION_CUBIT
        auto *cubit = new AuthenticationCubit(AuthenticationCubit::Repositories::from(*m_repositories), this);
        cubit->setObjectName(QStringLiteral("authenticationCubit"));
        m_authenticationCubit = cubit;
        // The guards follow whether the user is signed in.
        connect(cubit, &CubitBase::stateChanged, m_router,
                [this, cubit] { m_router->setAuthenticated(cubit->property("authenticated").toBool()); });
        // The connection reports later changes only, so the router is given the starting value by
        // hand.
        m_router->setAuthenticated(cubit->property("authenticated").toBool());
#endif
    } catch (const std::exception &error) {
        m_errorText = QString::fromUtf8(error.what());
        // Emitted although ready stays false, because errorText announces its changes through this
        // signal too.
        emit readyChanged();
        return;
    }
    // Set before the signal, so that handlers already get the tree from the accessors.
    m_ready = true;
    emit readyChanged();
#ifdef VTL_HAS_AUTHENTICATION_CUBIT
    // Not waited for: its states reach the views and the guards as they come.
    authenticationCubit()->startAppStart(m_uri);
#endif
}

DrawerCubit *MyApp::drawerCubit()
{
    if (!m_ready)
        return nullptr;
    // Made anew if the earlier holder has been deleted, since the QPointer is then null.
    if (!m_drawerCubit) {
        m_drawerCubit = new DrawerCubit(this);
        m_drawerCubit->setObjectName(QStringLiteral("drawerCubit"));
    }
    return m_drawerCubit.data();
}

void MyApp::readUserName()
{
    LocalStorage *storage = VantrelApp::localStorage();
    if (!storage)
        return;
    // Numbers the reads. If calls 1 and 2 overlap and 1 finishes last, it finds m_userNameReads at
    // 2 and drops its result.
    const int read = ++m_userNameReads;
    QPointer<MyApp> self(this);
    // The values come in as parameters because a coroutine copies those into its frame. Captures
    // would die with this temporary lambda while the read is still suspended.
    [](QPointer<MyApp> self, LocalStorage *storage, int read) -> QCoro::Task<> {
        std::optional<QString> name;
        try {
            name = co_await storage->getUserName();
        } catch (...) {
            // A failed read counts as no stored name.
            name.reset();
        }
        // Only the latest read counts, and only while the app is still there.
        if (!self || read != self->m_userNameReads)
            co_return;
        const bool has = name.has_value();
        const QString text = name.value_or(QString());
        // Both are compared, because a missing name and an empty one have the same text.
        if (has != self->m_hasUserName || text != self->m_userName) {
            self->m_hasUserName = has;
            self->m_userName = text;
            emit self->userNameChanged();
        }
    }(self, storage, read);
}

MyApp *MyApp::of(const QObject *object)
{
    // Climbs the parent chain and also searches the window of each item or window on the way,
    // since an item's parents need not include the MyApp. A null object skips the loop and gives
    // null.
    for (const QObject *node = object; node; node = node->parent()) {
        if (auto *app = qobject_cast<MyApp *>(const_cast<QObject *>(node)))
            return app;
        QQuickWindow *window = nullptr;
        if (auto *item = qobject_cast<const QQuickItem *>(node))
            window = item->window();
        else if (auto *w = qobject_cast<const QQuickWindow *>(node))
            window = const_cast<QQuickWindow *>(w);
        if (window) {
            if (auto *app = window->findChild<MyApp *>())
                return app;
        }
    }
    return nullptr;
}
