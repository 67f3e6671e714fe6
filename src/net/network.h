#pragma once

// The HTTP plumbing shared by the gateway and the OAuth2 token requests: one way to make the
// network access manager and to prepare and read a request, so that every request of the client
// goes out with the same safety settings.

#include "util/errors.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

// The most bytes an answer body may hold; a longer one is cut off with AnswerTooLargeError.
// Token and account answers are a few hundred bytes. The largest list of the large seed (200,000
// mileage reports) is about 44 MB, so list loads get several times that.
inline constexpr qint64 kSmallAnswerLimit = qint64(1) << 20;   // 1 MiB
inline constexpr qint64 kLargeAnswerLimit = qint64(256) << 20; // 256 MiB

// An answer whose body is (or announces itself) longer than the request's limit. The reply is
// aborted as soon as that is known, so such an answer never sits in memory whole.
class AnswerTooLargeError : public TransportError {
public:
    explicit AnswerTooLargeError(qint64 limit);
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
};

// A write (any method but GET) whose connection closed before its answer arrived. The service may
// have carried it out or not; it is never sent again.
class ConnectionLostError : public TransportError {
public:
    ConnectionLostError(int networkError, const QString &text) : TransportError(networkError, text) {}
};

// An answer as it arrived: status, reason phrase, headers in order, the whole body.
struct HttpResponse {
    int statusCode = 0;
    QString reasonPhrase;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The most answer bytes that waited at once for the thread that reads them: what the read
    // buffer keeps bounded.
    qint64 mostBuffered = 0;

    QByteArray header(const QByteArray &name) const;
};

// The one access manager of the run: no cookie jar that keeps anything, no redirect followed,
// no HTTP/2 (the log lines need reason phrases). TLS is verified; an extra CA from the settings is
// trusted besides the system's.
std::unique_ptr<QNetworkAccessManager> makeNetworkAccessManager();

// Trusts the CA certificate (PEM) of `pemFile` besides the system's in every request made after
// the call; an empty name trusts the system's only. Set by the run's configuration.
void trustExtraCaCertificate(const QString &pemFile);

QNetworkRequest prepareRequest(const QUrl &url);

// Sends and reads the whole answer, in pieces of a bounded size whatever the method. A GET without
// a body announces nothing (no Content-Length, as HTTP asks of a request without content); a write
// always carries its Content-Length, 0 for a DELETE without content. A write is sent once only: a
// write whose connection closed before the answer throws ConnectionLostError. Any other failure
// that left no HTTP answer (refused, TLS, host not found, body cut off) throws TransportError; a
// body longer than `maxAnswerBytes` throws AnswerTooLargeError.
QCoro::Task<HttpResponse> send(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method,
                               std::optional<QByteArray> body = std::nullopt,
                               qint64 maxAnswerBytes = kLargeAnswerLimit);

// A thread with an access manager of its own, for requests without a body (reads): the answer is
// read there in whole and handed over when it is complete, so that the window's frames, which
// hold up its thread now and then, never hold up the reading of a large answer. The requests still
// out when it goes are aborted.
class ReadingThread {
public:
    ReadingThread();
    ~ReadingThread();
    ReadingThread(const ReadingThread &) = delete;
    ReadingThread &operator=(const ReadingThread &) = delete;

    // As send() above, from this thread.
    QCoro::Task<HttpResponse> send(QNetworkRequest request, QByteArray method, qint64 maxAnswerBytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace net
