// Builds JSON objects of 10,000 to 80,000 keys from a parsed document, and turns error answers of
// the same sizes into error records, and prints each time as a ratio to simdjson's bare parse of
// the same bytes (measured in this process). A linear build keeps the ratio flat as the size
// grows eightfold; a build that scans its keys on every insert grows it eightfold too.

#include "json/json.h"
#include "json/json_reader.h"
#include "net/request_config.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray objectText(int keys)
{
    QByteArray out = "{";
    for (int i = 0; i < keys; ++i)
        out += "\"field" + QByteArray::number(i) + "\":[\"is required\"],";
    out += "\"title\":\"One or more validation errors occurred.\"}";
    return out;
}

double medianMs(const std::function<void()> &work, int runs = 5)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    // Only console lines of the error record; keep them out of the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Config config;
    config.url = QUrl(QStringLiteral("https://service.test/Vehicles"));
    std::printf("%8s %10s %12s %14s %14s %16s\n", "keys", "bytes", "parse ms", "object/parse", "object us/KB",
                "error record ms");
    double firstRatio = 0, lastRatio = 0;
    for (int keys : {10000, 20000, 40000, 80000}) {
        const QByteArray text = objectText(keys);
        const double parse = medianMs([&] { json::Document::parse(text); });
        const double build = medianMs([&] {
            const json::Value v = json::Document::parse(text)->toValue();
            if (v.toObject().size() != keys + 1)
                std::abort();
        });
        net::HttpResponse answer;
        answer.statusCode = 400;
        answer.reasonPhrase = QStringLiteral("Bad Request");
        answer.body = text;
        const double record = medianMs([&] { VantrelError::parseError(answer, config); });
        const double ratio = build / std::max(parse, 1e-3);
        if (!firstRatio)
            firstRatio = ratio;
        lastRatio = ratio;
        std::printf("%8d %10lld %12.2f %14.1f %14.2f %16.2f\n", keys, qlonglong(text.size()), parse, ratio,
                    build * 1000.0 / (double(text.size()) / 1024.0), record);
    }
    std::printf("growth of object/parse from 10,000 to 80,000 keys: %.2f (1 is linear, 8 quadratic)\n",
                lastRatio / firstRatio);
    return 0;
}
