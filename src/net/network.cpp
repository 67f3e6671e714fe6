#include "net/network.h"

#include "json/json.h"
#include "util/errors.h"
#include "util/off_thread.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <QCoro/QCoroNetworkReply>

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

// The most the network thread holds for the window's thread at a time.
constexpr qint64 kReadPiece = qint64(1) << 20;
// Answers from this size on are joined off the window's thread.
constexpr qint64 kJoinOffThread = qint64(1) << 20;

// One buffer of the pieces, with room for the JSON parser's padding after them.
QByteArray joinPieces(const QList<QByteArray> &pieces, qint64 size)
{
    // data_ptr() has no const form in Qt 6.4; it neither detaches nor changes the array.
    if (pieces.size() == 1 && const_cast<QByteArray &>(pieces.front()).data_ptr().freeSpaceAtEnd() >= json::kPadding)
        return pieces.front();
    QByteArray body;
    body.reserve(qsizetype(size + json::kPadding));
    for (const QByteArray &piece : pieces)
        body.append(piece);
    return body;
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

QCoro::Task<HttpResponse> send(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method,
                               std::optional<QByteArray> body, qint64 maxAnswerBytes)
{
    // The access manager deletes its replies when it goes, so the reply is watched, not owned.
    // A custom request given a byte array, even an empty one, announces "Content-Length: 0".
    QNetworkReply *sent = body               ? nam.sendCustomRequest(request, method, *body)
                          : method == "GET"    ? nam.get(request)
                          : method == "DELETE" ? nam.deleteResource(request)
                                               : nam.sendCustomRequest(request, method, static_cast<QIODevice *>(nullptr));
    QPointer<QNetworkReply> reply(sent);
    const auto cleanup = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });

    // The body's pieces are kept as they arrive, without a copy: the window's thread only counts
    // them. An answer over the limit is aborted at once: when its Content-Length says so, else at
    // the byte that crosses it. A small read buffer makes the network thread hand the body over in
    // pieces of a bounded size, so that no piece holds up the window. The pieces are joined into
    // one buffer (with room for the JSON parser's padding) at the end, off the window's thread
    // when the answer is large.
    struct Reading {
        QList<QByteArray> pieces;
        qint64 size = 0;
        bool tooLarge = false;
    };
    auto reading = std::make_shared<Reading>();
    QNetworkReply *r = reply.data();
    r->setReadBufferSize(kReadPiece);
    const auto abortTooLarge = [r, reading] {
        reading->tooLarge = true;
        reading->pieces.clear();
        r->abort();
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, maxAnswerBytes, abortTooLarge] {
        bool ok = false;
        const qint64 length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > maxAnswerBytes)
            abortTooLarge();
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, reading, maxAnswerBytes, abortTooLarge] {
        if (reading->tooLarge)
            return;
        if (reading->size + r->bytesAvailable() > maxAnswerBytes) {
            abortTooLarge();
            return;
        }
        QByteArray piece = r->readAll();
        reading->size += piece.size();
        reading->pieces.append(std::move(piece));
    });

    co_await qCoro(r).waitForFinished();
    if (!reply)
        throw TransportError(int(QNetworkReply::OperationCanceledError), QStringLiteral("The request was abandoned"));
    if (reading->tooLarge)
        throw AnswerTooLargeError(maxAnswerBytes);
    QByteArray rest = reply->readAll();
    if (reading->size + rest.size() > maxAnswerBytes)
        throw AnswerTooLargeError(maxAnswerBytes);
    if (!rest.isEmpty()) {
        reading->size += rest.size();
        reading->pieces.append(std::move(rest));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error)))
        throw TransportError(int(error), reply->errorString());

    HttpResponse response;
    response.statusCode = status.toInt();
    response.reasonPhrase = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    response.headers = reply->rawHeaderPairs();
    if (reading->size >= kJoinOffThread) {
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
