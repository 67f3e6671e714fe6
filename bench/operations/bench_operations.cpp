// Loads the large fleet's vehicles, calendar entries and mileage reports through ApiCalls from the
// sandbox over loopback, and prints each time as a ratio to fetching the same URL with a bare
// QNetworkAccessManager request plus simdjson's parse of the bytes, both measured in this run.

#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <QCoro/QCoroNetworkReply>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using vtl::test::run;

namespace {

class FixedConnectivity final : public Connectivity {
public:
    QCoro::Task<ConnectivityResult> checkConnectivity() override { co_return ConnectivityResult::connected; }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The reference: the same request by hand, the body parsed by simdjson and nothing more.
QCoro::Task<size_t> bareFetch(QNetworkAccessManager &nam, QUrl url, QString token, QString tenant)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("x-tenant", tenant.toUtf8());
    QNetworkReply *reply = co_await nam.get(request);
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    // One parser for the run: its buffers are allocated once, the cheapest a parse can be.
    static simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body.constData(), size_t(body.size())).get(root) != simdjson::SUCCESS)
        qFatal("reference answer is not JSON");
    co_return size_t(body.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_operations"));
    QTemporaryDir storeDir;

    vtl::test::Sandbox sandbox({QStringLiteral("--seed"), QStringLiteral("large")});
    VantrelApp::setSettings(sandbox.clientSettings());
    VantrelApp::configureCore();
    LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));

    auto ownedStorage = std::make_unique<LocalStorage>();
    LocalStorage &storage = *ownedStorage;
    ApiCalls api(VantrelApp::serviceConfig(), std::move(ownedStorage),
                 std::make_unique<ApiClient>(std::make_unique<FixedConnectivity>(), &storage, VantrelApp::clientId()));
    const oauth::Credentials credentials = sandbox.issueCredentials(24 * 3600);
    run(storage.setCredentials(credentials));
    const QString tenant = run(api.getTenants()).at(0).id();
    QNetworkAccessManager nam;

    struct Case {
        const char *name;
        QString url;
        std::function<QCoro::Task<size_t>()> load;
    };
    const std::vector<Case> cases = {
        {"vehicles", api.server2() + QStringLiteral("/Vehicles"),
         [&]() -> QCoro::Task<size_t> { co_return (co_await api.getVehicles(tenant)).size(); }},
        {"calendar entries", api.server2() + QStringLiteral("/VehicleCalendar"),
         [&]() -> QCoro::Task<size_t> { co_return (co_await api.getVehiclesCalendar(tenant)).size(); }},
        {"mileage reports", api.server2() + QStringLiteral("/MileageReports"),
         [&]() -> QCoro::Task<size_t> { co_return (co_await api.getMileageReports(tenant)).size(); }},
    };

    constexpr int kRounds = 7;
    for (const Case &c : cases) {
        // The sandbox serialises a list once and then serves it from its cache: warm it first.
        const size_t records = run(c.load());
        const size_t bytes = run(bareFetch(nam, QUrl(c.url), credentials.accessToken, tenant));
        std::vector<double> ours, reference;
        for (int i = 0; i < kRounds; ++i) {
            QElapsedTimer t;
            t.start();
            run(bareFetch(nam, QUrl(c.url), credentials.accessToken, tenant));
            reference.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            run(c.load());
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("%-17s %7zu records, %6.1f MB: ApiCalls %8.1f ms, bare request + simdjson %8.1f ms, ratio %.2f\n",
                    c.name, records, double(bytes) / 1e6, median(ours), median(reference),
                    median(ours) / median(reference));
    }
    return 0;
}
