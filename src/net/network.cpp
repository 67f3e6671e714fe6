#include "net/network.h"

#include "json/json.h"
#include "util/errors.h"
#include "util/huge_pages.h"
#include "util/off_thread.h"

#include <QFile>
#include <QFutureWatcher>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cstring>
#include <utility>

namespace net {
namespace {

// Keeps no cookie and offers none: a Set-Cookie from the service is never sent back.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QSslConfiguration &sslConfiguration()
{
    static QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    return config;
}

// Errors that QNetworkReply reports for an HTTP answer that did arrive; its status tells the rest.
bool isHttpStatusError(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || e == QNetworkReply::ProtocolInvalidOperationError
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

// The most Qt's network thread holds for the thread that reads at a time.
constexpr qint64 kReadPiece = qint64(1) << 20;
// Answers from this size on are large: read into one buffer when their length is announced, else
// joined off the thread that reads.
constexpr qint64 kJoinOffThread = qint64(1) << 20;

// One buffer of the pieces, with room for the JSON parser's padding after them.
QByteArray joinPieces(const QList<QByteArray> &pieces, qint64 size)
{
    if (pieces.size() == 1 && json::hasPadding(pieces.front()))
        return pieces.front();
    QByteArray body;
    body.reserve(qsizetype(size + json::kPadding));
    for (const QByteArray &piece : pieces)
        body.append(piece);
    return body;
}

// A request body that can be read once and never rewound (see send()).
class OneTimeBody : public QIODevice {
public:
    explicit OneTimeBody(QByteArray content) : m_content(std::move(content)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_content.size() - m_position + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_position >= m_content.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, qint64(m_content.size()) - m_position);
        std::memcpy(data, m_content.constData() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_content;
    qint64 m_position = 0;
};

// What has been read of one answer: in one buffer sized from a large answer's announced length
// (room for the parser's padding included, so no join is needed), else in pieces.
struct Reading {
    QByteArray body;
    qint64 expected = -1; // the announced length while `body` is in use
    QList<QByteArray> pieces;
    qint64 size = 0;
    qint64 limit = 0;
    qint64 mostBuffered = 0;
    bool tooLarge = false;
    bool stepQueued = false;
    bool finished = false;
};

void abortTooLarge(QNetworkReply *reply, Reading &reading)
{
    reading.tooLarge = true;
    // Up to the whole limit may be held: it is freed off the thread that reads.
    runOffThread([pieces = std::exchange(reading.pieces, {}), body = std::exchange(reading.body, {})]() mutable {
        pieces.clear();
        body.clear();
    });
    reading.expected = -1;
    reply->abort();
}

// Moves `n` of the bytes the reply holds into the reading.
void take(QNetworkReply &reply, Reading &reading, qint64 n)
{
    if (n <= 0)
        return;
    if (reading.expected >= 0 && reading.size + n > reading.expected) {
        // More than announced: HTTP's framing does not let that happen, but the buffer is never
        // overrun for it; what came so far becomes the first piece.
        reading.body.resize(qsizetype(reading.size));
        if (reading.size > 0)
            reading.pieces.append(std::exchange(reading.body, {}));
        reading.expected = -1;
    }
    if (reading.expected >= 0) {
        const qint64 got = reply.read(reading.body.data() + reading.size, n);
        if (got > 0)
            reading.size += got;
        return;
    }
    QByteArray piece = reply.read(n);
    reading.size += piece.size();
    if (!piece.isEmpty())
        reading.pieces.append(std::move(piece));
}

// Takes one piece of the answer; what is left waits for the next turn of the event loop.
void readPiece(QPointer<QNetworkReply> reply, std::shared_ptr<Reading> reading)
{
    if (!reply || reading->tooLarge || reading->finished)
        return;
    reading->mostBuffered = std::max(reading->mostBuffered, reply->bytesAvailable());
    const qint64 n = std::min(reply->bytesAvailable(), kReadPiece);
    if (reading->size + n > reading->limit) {
        abortTooLarge(reply.data(), *reading);
        return;
    }
    take(*reply, *reading, n);
    if (reply->bytesAvailable() > 0 && !reading->stepQueued) {
        reading->stepQueued = true;
        QMetaObject::invokeMethod(reply.data(), [reply, reading] {
            reading->stepQueued = false;
            readPiece(reply, reading);
        }, Qt::QueuedConnection);
    }
}

} // namespace

AnswerTooLargeError::AnswerTooLargeError(qint64 limit)
    : TransportError(int(QNetworkReply::OperationCanceledError),
                     QStringLiteral("The answer is larger than the %1 bytes allowed for it").arg(limit)),
      m_limit(limit)
{
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

void trustExtraCaCertificate(const QString &pemFile)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    if (!pemFile.isEmpty()) {
        QFile f(pemFile);
        if (f.open(QIODevice::ReadOnly)) {
            QList<QSslCertificate> cas = c.caCertificates();
            cas.append(QSslCertificate::fromData(f.readAll(), QSsl::Pem));
            c.setCaCertificates(cas);
        }
    }
    sslConfiguration() = c;
}

std::unique_ptr<QNetworkAccessManager> makeNetworkAccessManager()
{
    auto nam = std::make_unique<QNetworkAccessManager>();
    nam->setCookieJar(new NoCookieJar(nam.get()));
    nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    nam->setStrictTransportSecurityEnabled(false);
    return nam;
}

QNetworkRequest prepareRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(sslConfiguration());
    return request;
}

struct ReadingThread::Private {
    QThread thread;
    QObject *context = nullptr; // lives on the thread, with the access manager
    std::unique_ptr<QNetworkAccessManager> nam;
};

ReadingThread::ReadingThread() : d(std::make_unique<Private>())
{
    d->thread.setObjectName(QStringLiteral("vantrel-reading"));
    d->thread.start();
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    QMetaObject::invokeMethod(d->context, [this] { d->nam = makeNetworkAccessManager(); },
                              Qt::BlockingQueuedConnection);
}

ReadingThread::~ReadingThread()
{
    // The replies still open are aborted, and their requests end with the abort's error (their
    // callers told so: each goes on in a later turn of the thread's loop, before the next call
    // here), before their access manager goes.
    QMetaObject::invokeMethod(d->context, [this] {
        for (QNetworkReply *reply : d->nam->findChildren<QNetworkReply *>())
            reply->abort();
    }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(d->context, [this] {
        d->nam.reset();
        delete d->context;
    }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

QCoro::Task<HttpResponse> ReadingThread::send(QNetworkRequest request, QByteArray method, qint64 maxAnswerBytes)
{
    using Answer = std::shared_ptr<HttpResponse>;
    auto promise = std::make_shared<QPromise<Answer>>();
    QFuture<Answer> future = promise->future();
    promise->start();
    QNetworkAccessManager *nam = d->nam.get();
    QMetaObject::invokeMethod(d->context, [nam, promise, request = std::move(request), method = std::move(method),
                                           maxAnswerBytes]() mutable {
        // Not waited for: it ends by fulfilling the promise.
        [](QNetworkAccessManager *nam, std::shared_ptr<QPromise<Answer>> promise, QNetworkRequest request,
           QByteArray method, qint64 limit) -> QCoro::Task<> {
            try {
                HttpResponse answer = co_await net::send(*nam, std::move(request), std::move(method), std::nullopt, limit);
                promise->addResult(std::make_shared<HttpResponse>(std::move(answer)));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        }(nam, promise, std::move(request), std::move(method), maxAnswerBytes);
    });
    // Taken in a later turn of the event loop even when it is there at once, as an answer read on
    // this thread would be: callers started in one turn all start before any of them goes on.
    QFutureWatcher<Answer> watcher;
    watcher.setFuture(future);
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    Answer answer = future.result();
    co_return std::move(*answer);
}

QCoro::Task<HttpResponse> send(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method,
                               std::optional<QByteArray> body, qint64 maxAnswerBytes)
{
    // The access manager deletes its replies when it goes, so the reply is watched, not owned.
    QNetworkReply *sent = nullptr;
    const bool write = method != "GET" && method != "HEAD";
    if (write) {
        // Qt's HTTP/1.1 channel sends a request again, without asking, when its connection closed
        // before any byte of the answer (a kept-alive connection that the server closed, or a
        // server that dropped it): it first rewinds the upload through the device's reset(), and
        // only a request whose upload cannot be rewound fails instead (ContentReSendError). A
        // request without an upload is always sent again. So every write goes with a one-time
        // body, unbuffered (a buffered copy could be rewound) and with its Content-Length (Qt
        // buffers an upload of unknown length); a DELETE without content sends 0 bytes this way.
        const QByteArray content = body.value_or(QByteArray());
        request.setHeader(QNetworkRequest::ContentLengthHeader, content.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *device = new OneTimeBody(content);
        sent = nam.sendCustomRequest(request, method, device);
        device->setParent(sent);
    } else {
        // A custom request given a byte array, even an empty one, announces "Content-Length: 0".
        sent = body ? nam.sendCustomRequest(request, method, *body) : nam.get(request);
    }
    QPointer<QNetworkReply> reply(sent);
    const auto cleanup = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });

    // A large answer that announces its length is read straight into one buffer of that length
    // with room for the JSON parser's padding, so that it is never copied again; any other answer
    // is kept in the pieces as they arrive, joined into such a buffer at the end (off the window's
    // thread when the answer is large). An answer over the limit is aborted at once: when its
    // Content-Length says so, else at the piece that crosses it. A small read buffer makes the
    // network thread hand the body over in pieces of a bounded size, and each turn of the event
    // loop takes one piece at most, so that no piece holds up the window.
    auto reading = std::make_shared<Reading>();
    reading->limit = maxAnswerBytes;
    QNetworkReply *r = reply.data();
    r->setReadBufferSize(kReadPiece);
    // Qt 6.4 hands the read-buffer size to its network thread when the operation starts. A request
    // with an upload starts from the event loop, after this function has set the size, which is
    // then lost: set it again once the operation is under way (this queued call runs after Qt's).
    QMetaObject::invokeMethod(r, [reply] {
        if (reply)
            reply->setReadBufferSize(kReadPiece);
    }, Qt::QueuedConnection);
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, reading] {
        bool ok = false;
        const qint64 length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > reading->limit) {
            abortTooLarge(r, *reading);
        } else if (ok && length >= kJoinOffThread && reading->size == 0 && reading->expected < 0) {
            // Its pages are touched only as the bytes arrive.
            reading->body.resize(qsizetype(length + json::kPadding));
            adviseHugePages(reading->body.data(), size_t(reading->body.size()));
            reading->expected = length;
        }
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [reply, reading] {
        if (!reading->stepQueued)
            readPiece(reply, reading);
    });

    co_await qCoro(r).waitForFinished();
    if (!reply)
        throw TransportError(int(QNetworkReply::OperationCanceledError), QStringLiteral("The request was abandoned"));
    reading->finished = true;
    if (reading->tooLarge)
        throw AnswerTooLargeError(maxAnswerBytes);
    // What is left is at most what the read buffer holds.
    reading->mostBuffered = std::max(reading->mostBuffered, reply->bytesAvailable());
    if (reading->size + reply->bytesAvailable() > maxAnswerBytes)
        throw AnswerTooLargeError(maxAnswerBytes);
    take(*reply, *reading, reply->bytesAvailable());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (!status.isValid() && write
        && (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ContentReSendError))
        throw ConnectionLostError(int(error), QStringLiteral("The connection closed before the answer arrived"));
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error)))
        throw TransportError(int(error), reply->errorString());

    HttpResponse response;
    response.statusCode = status.toInt();
    response.reasonPhrase = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    response.headers = reply->rawHeaderPairs();
    response.mostBuffered = reading->mostBuffered;
    if (reading->expected >= 0) {
        // The padding's room stays after the end.
        reading->body.resize(qsizetype(reading->size));
        response.body = std::exchange(reading->body, {});
    } else if (reading->size >= kJoinOffThread) {
        QCoro::Task<QByteArray> joining = takeOffThread([reading] {
            QByteArray joined = joinPieces(reading->pieces, reading->size);
            reading->pieces.clear(); // freed here too
            return joined;
        });
        response.body = co_await std::move(joining);
    } else {
        response.body = joinPieces(reading->pieces, reading->size);
    }

    co_return response;
}

} // namespace net
