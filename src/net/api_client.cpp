/*
 * Sends one HTTP request per Config and returns the decoded answer, or throws a VantrelError.
 * request() first checks the connection, then renews expired credentials, then builds the headers,
 * so that they carry the renewed token. GETs without a body go through the reading thread and
 * other requests through this object's own network manager; large JSON answers are parsed off the
 * thread. Concurrent requests share m_refreshing, which allows one refresh at a time, and
 * m_awaited, from which the awaiting state shown to listeners is derived.
 */
#include "net/api_client.h"

#include "auth/local_storage.h"
#include "net/token_client.h"
#include "util/errors.h"
#include "util/logging.h"
#include "util/off_thread.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

namespace {

const char *kindName(ErrorType type)
{
    // Without a default label the compiler can warn when an enumerator is added and not named
    // here.
    switch (type) {
    case ErrorType::noConnection: return "noConnection";
    case ErrorType::tokenExpired: return "tokenExpired";
    case ErrorType::badRequest: return "badRequest";
    case ErrorType::unauthorized: return "unauthorized";
    case ErrorType::forbidden: return "forbidden";
    case ErrorType::notFound: return "notFound";
    case ErrorType::internalServerError: return "internalServerError";
    case ErrorType::badGateway: return "badGateway";
    case ErrorType::unknown: break;
    }
    return "unknown";
}

// The console names a failed call by the error's class alone ("Error VantrelError"); this line
// tells the developer which operation it was, its status and its kind.
VantrelError logged(VantrelError error, const Config &config)
{
    // Logs only the path, which leaves the query out of this line. The status is "none" for errors
    // raised before an answer came.
    logging::developer(QStringLiteral("Service error: %1 %2, status %3, kind %4")
                           .arg(config.method(), config.url.path(),
                                error.statusCode ? QString::number(*error.statusCode) : QStringLiteral("none"),
                                QString::fromLatin1(kindName(error.type))));
    return error;
}

} // namespace

// `storage` is not owned and may be null; it must outlive this client. A null `connectivity`
// selects the system's check.
ApiClient::ApiClient(std::unique_ptr<Connectivity> connectivity, LocalStorage *storage, QString clientId)
    : m_httpClient(net::makeNetworkAccessManager()), m_reading(std::make_unique<net::ReadingThread>()),
      m_connectivity(connectivity ? std::move(connectivity) : Connectivity::system()),
      m_storage(storage), m_clientId(std::move(clientId))
{
    // A zero interval fires on the next pass of the event loop, so changes made in one go are
    // judged together. If one answer arrives and the next request starts at once, the count goes
    // 1, 0, 1 and no signal is emitted.
    m_awaitedSettles.setSingleShot(true);
    m_awaitedSettles.setInterval(0);
    connect(&m_awaitedSettles, &QTimer::timeout, this, [this] {
        if (m_awaitingShown != (m_awaited > 0)) {
            m_awaitingShown = m_awaited > 0;
            emit awaitingAnswersChanged();
        }
    });
}

void ApiClient::countAwaited(int change)
{
    m_awaited += change;
    if (!m_awaitedSettles.isActive())
        m_awaitedSettles.start();
}

ApiClient::~ApiClient() = default;

// Only a PlatformException is read as "no connection"; other exceptions pass through to the caller
// of request().
QCoro::Task<ConnectivityResult> ApiClient::checkConnectivityGuarded()
{
    try {
        co_return co_await m_connectivity->checkConnectivity();
    } catch (const PlatformException &e) {
        logging::console(errorText(e));
        co_return ConnectivityResult::none;
    }
}

QCoro::Task<bool> ApiClient::isConnectionAvailable()
{
    co_return (co_await checkConnectivityGuarded()) != ConnectivityResult::none;
}

QCoro::Task<bool> ApiClient::checkCredentials()
{
    logging::developer(QStringLiteral("Checking credentials..."));
    LocalStorage *store = storage();
    // True means "go ahead", not "signed in": without storage or credentials there is nothing to
    // renew, and the request is sent with whatever getDefaultHeaders finds.
    if (!store || !store->credentials() || !store->credentials()->isExpired())
        co_return true;
    logging::developer(QStringLiteral("Credentials expired, refreshing..."));

    // Requests that find the credentials expired together share one refresh: the service
    // rotates refresh tokens, so a second refresh with the old token would be refused.
    if (m_refreshing)
        co_return co_await qCoro(this, &ApiClient::refreshFinished);
    // Set before the first suspension, so that a request arriving meanwhile waits for the signal.
    // It is cleared before the signal is emitted, so a resumed request does not find a refresh
    // still marked as running. refreshCredentials returns false for a standard exception, so a
    // failed refresh gets here too.
    m_refreshing = true;
    const bool ok = co_await refreshCredentials();
    m_refreshing = false;
    emit refreshFinished(ok);
    co_return ok;
}

QCoro::Task<bool> ApiClient::refreshCredentials()
{
    try {
        LocalStorage *store = storage();
        // Read before the suspension; setCredentialsIfCurrent compares against it afterwards. The
        // credentials dereferenced next exist because checkCredentials has just found them
        // expired.
        const quint64 generation = store->credentialsGeneration();
        const oauth::Credentials fresh = co_await oauth::refresh(*m_httpClient, *store->credentials(), m_clientId);
        // A sign-out (or another sign-in) while the token endpoint answered must not be undone.
        if (co_await store->setCredentialsIfCurrent(fresh, generation))
            co_return true;
        logging::developer(QStringLiteral("The credentials changed during the refresh; its result is dropped"));
        co_return false;
    } catch (const std::exception &e) {
        logging::developer(QStringLiteral("Refreshing the credentials failed: ") + errorText(e));
        co_return false;
    }
}

// The user's token takes precedence over the app's; with neither, no Authorization header is sent.
HeaderMap ApiClient::getDefaultHeaders()
{
    LocalStorage *store = storage();
    const bool loggedIn = store && store->credentials().has_value();
    logging::console(QStringLiteral("Is logged in: ") + (loggedIn ? QStringLiteral("true") : QStringLiteral("false")));
    if (loggedIn)
        return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + store->credentials()->accessToken}};
    if (store && store->appCredentials())
        return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + store->appCredentials()->accessToken}};
    return {};
}

QCoro::Task<ApiResult> ApiClient::request(Config config)
{
    if (!co_await isConnectionAvailable())
        throw logged(VantrelError(ErrorType::noConnection, config), config);
    if (!co_await checkCredentials())
        throw logged(VantrelError(ErrorType::tokenExpired), config);

    // Built before the co_await: GCC 12 mishandles the lifetime of a temporary made by a
    // conditional expression inside a co_await.
    std::optional<QByteArray> payload;
    // Encoded once, so that the Content-Length set below is the size of exactly the bytes sent.
    if (config.body)
        payload = config.body->getBody();
    logging::console(QStringLiteral("[%1] Sending request: %2 with body: %3")
                         .arg(config.method(), config.url.toString(),
                              config.body ? config.body->loggedBody() : QStringLiteral("null")));

    QNetworkRequest request = net::prepareRequest(config.url);
    // Default headers first, then the call's own. A name given twice is sent once with both
    // values joined, which HTTP defines as the same.
    auto addHeader = [&request](const QString &name, const QString &value) {
        const QByteArray key = name.toUtf8();
        // An empty existing value counts as absent. Values "a" and then "b" under one name give
        // "a, b".
        const QByteArray existing = request.rawHeader(key);
        request.setRawHeader(key, existing.isEmpty() ? value.toUtf8() : existing + ", " + value.toUtf8());
    };
    const HeaderMap defaultHeaders = getDefaultHeaders();
    for (const auto &[name, value] : defaultHeaders.entries())
        addHeader(name, value);
    for (const auto &[name, value] : config.headers.entries())
        addHeader(name, value);
    if (!config.cookies.isEmpty()) {
        QStringList cookies;
        for (const auto &[name, value] : config.cookies.entries())
            cookies.append(name + u'=' + value);
        // Cookies share one header, such as "x=1; y=2"; setRawHeader replaces a Cookie header set
        // from config.headers.
        request.setRawHeader("Cookie", cookies.join(QStringLiteral("; ")).toUtf8());
    }
    if (config.body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, config.body->getContentType());
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload->size());
    }

    net::HttpResponse response;
    {
        countAwaited(1);
        // Lowers the count however this block is left, also by an exception or when the coroutine
        // is destroyed. The QPointer covers the client being deleted before that happens.
        const auto answered = qScopeGuard([client = QPointer<ApiClient>(this)] {
            if (client)
                client->countAwaited(-1);
        });
        const QByteArray method = config.method().toLatin1();
        if (!payload && method == "GET")
            response = co_await m_reading->send(request, method, config.answerLimit);
        else
            response = co_await net::send(*m_httpClient, request, method, payload, config.answerLimit);
    }
    logging::console(QStringLiteral("[%1] Received: %2 [%3] - %4")
                         .arg(config.method(), response.reasonPhrase, QString::number(response.statusCode),
                              config.url.toString()));

    // 204 passes, for example, while 304 is thrown as an error like any 4xx or 5xx.
    if (response.statusCode < 200 || response.statusCode > 299)
        throw logged(VantrelError::parseError(response, config), config);

    ApiResult result;
    // Recorded before the body is moved away below, and before decodeOffThread is asked: it is the
    // only field filled by then.
    result.bodySize = response.body.size();
    if (config.response && result.decodeOffThread()) {
        // Made apart from the co_await: GCC 12 mishandles temporaries across it.
        QFuture<std::shared_ptr<const json::Document>> parsed =
            runOffThread([decoder = config.response, body = std::move(response.body), read = std::move(config.readOffThread)] {
                std::shared_ptr<const json::Document> document = decoder->parse(body);
                if (read) {
                    // Runs on the worker thread, so a reader must not touch objects that belong to
                    // the window's thread. The document is dropped afterwards and the caller
                    // receives a null json.
                    read(*document);
                    return std::shared_ptr<const json::Document>();
                }
                // Without a reader the document is handed on; its buffers are freed off the window's
                // thread too, when its last holder lets go.
                return releasedOffThread(std::move(document));
            });
        result.json = co_await parsed;
    } else if (config.response) {
        // Parsed on the current thread, and config.readOffThread is not called: a caller that set
        // it must read the document itself, as readList does.
        result.json = config.response->parse(response.body);
    } else {
        // No decoder was given, so the whole response is passed on undecoded.
        result.raw = std::move(response);
    }
    co_return result;
}
