#pragma once

#include "net/connectivity.h"
#include "net/request_config.h"

#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>

class LocalStorage;
class QNetworkAccessManager;
namespace net {
class ReadingThread;
}

// What a request yields: the decoded JSON when the Config has a decoder (every GET) and no
// reader took a large answer's records off the window's thread, else the raw answer (every write).
struct ApiResult {
    std::shared_ptr<const json::Document> json;
    net::HttpResponse raw;
    // The size of the answer's body; a large one is decoded off the window's thread.
    qsizetype bodySize = 0;

    // From this size on, parsing and reading records would stall the window noticeably.
    static constexpr qsizetype kOffThreadBytes = 256 * 1024;
    bool decodeOffThread() const { return bodySize >= kOffThreadBytes; }
};

// The single road from the client to the service. Every operation hands its Config here; the
// gateway checks reachability, refreshes expired user credentials (and stores them), logs, sends
// with the default and per-call headers, and maps the answer.
//
// Failures are thrown: VantrelError for an answer outside 200–299 and for the two no-send cases,
// TransportError when no answer arrived, FormatError for a body that is not the JSON expected.
class ApiClient : public QObject {
    Q_OBJECT
public:
    // `storage` holds the credentials that every request carries; `clientId` is the public client
    // that refreshes them. Without `connectivity` the system's reachability check is used.
    ApiClient(std::unique_ptr<Connectivity> connectivity, LocalStorage *storage, QString clientId);
    ~ApiClient() override;

    QCoro::Task<ApiResult> request(Config config);

    QCoro::Task<bool> isConnectionAvailable();
    QCoro::Task<bool> checkCredentials();
    HeaderMap getDefaultHeaders();

    QNetworkAccessManager &httpClient() const { return *m_httpClient; }
    Connectivity &connectivity() const { return *m_connectivity; }

    // Whether a request sent is still without its answer, as it stands at the end of a turn of
    // the event loop: a request sent at once on another's answer keeps it true.
    bool awaitingAnswers() const { return m_awaitingShown; }

signals:
    void refreshFinished(bool ok);
    void awaitingAnswersChanged();

private:
    LocalStorage *storage() const { return m_storage; }
    QCoro::Task<ConnectivityResult> checkConnectivityGuarded();
    QCoro::Task<bool> refreshCredentials();
    void countAwaited(int change);

    std::unique_ptr<QNetworkAccessManager> m_httpClient;
    // Reads are sent from a thread of their own (see net::ReadingThread); writes from this one.
    std::unique_ptr<net::ReadingThread> m_reading;
    std::unique_ptr<Connectivity> m_connectivity;
    LocalStorage *m_storage;
    QString m_clientId;
    bool m_refreshing = false;
    int m_awaited = 0;
    bool m_awaitingShown = false;
    QTimer m_awaitedSettles;
};
