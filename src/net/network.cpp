#include "net/network.h"

#include "json/json.h"
#include "util/errors.h"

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

// The body buffer's first size; it doubles from there as bytes arrive.
constexpr qint64 kFirstReserve = qint64(1) << 20;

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

    // The body is appended as it arrives, with room for the JSON parser's padding. An answer
    // over the limit is aborted at once: when its Content-Length says so, else at the byte that
    // crosses it. Content-Length only sizes the buffer as far as bytes have come (doubling up to
    // it), so an announced length never allocates memory for bytes that may never arrive; a
    // large list still ends in one buffer of its exact size without a copy at the end.
    struct Reading {
        QByteArray buffer;
        qint64 announced = -1;
        bool tooLarge = false;
    };
    auto reading = std::make_shared<Reading>();
    QNetworkReply *r = reply.data();
    const auto abortTooLarge = [r, reading] {
        reading->tooLarge = true;
        reading->buffer = QByteArray();
        r->abort();
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, reading, maxAnswerBytes, abortTooLarge] {
        bool ok = false;
        const qint64 length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        reading->announced = ok && length >= 0 ? length : -1;
        if (reading->announced > maxAnswerBytes)
            abortTooLarge();
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, reading, maxAnswerBytes, abortTooLarge] {
        if (reading->tooLarge)
            return;
        QByteArray &buffer = reading->buffer;
        const qint64 incoming = r->bytesAvailable();
        if (buffer.size() + incoming > maxAnswerBytes) {
            abortTooLarge();
            return;
        }
        const qint64 needed = buffer.size() + incoming + json::kPadding;
        if (buffer.capacity() < needed) {
            const qint64 ceiling = (reading->announced >= 0 ? reading->announced : maxAnswerBytes) + json::kPadding;
            const qint64 grown = std::max(needed, std::min(ceiling, std::max(kFirstReserve, 2 * qint64(buffer.capacity()))));
            buffer.reserve(qsizetype(grown));
        }
        buffer.append(r->readAll());
    });

    co_await qCoro(r).waitForFinished();
    if (!reply)
        throw TransportError(int(QNetworkReply::OperationCanceledError), QStringLiteral("The request was abandoned"));
    if (reading->tooLarge)
        throw AnswerTooLargeError(maxAnswerBytes);
    const QByteArray rest = reply->readAll();
    if (reading->buffer.size() + rest.size() > maxAnswerBytes)
        throw AnswerTooLargeError(maxAnswerBytes);
    reading->buffer.append(rest);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error)))
        throw TransportError(int(error), reply->errorString());

    HttpResponse response;
    response.statusCode = status.toInt();
    response.reasonPhrase = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    response.headers = reply->rawHeaderPairs();
    response.body = std::move(reading->buffer);
    co_return response;
}

} // namespace net
