#pragma once

#include "app/vantrel_app.h"
#include "auth/credentials.h"
#include "json/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace vtl::test {

// One request as the sandbox service received it.
struct JournalEntry {
    QString listener;
    QString method;
    QString target; // raw request target, undecoded
    QList<QPair<QString, QString>> headers;
    QByteArray body;

    QStringList headerValues(const QString &name) const;
    QString header(const QString &name) const;
};

// The sandbox service (sandbox/server.py) run as a child process on free loopback ports, driven
// through its control API.
class Sandbox {
public:
    explicit Sandbox(const QStringList &extraArguments = {});
    ~Sandbox();

    bool isRunning() const { return m_ports.size() > 0; }
    int port(const QString &listener) const;
    QString url(const QString &listener, const QString &scheme = QStringLiteral("http")) const;

    // Client settings that point at this sandbox (its client ids, its test secret, its DSN, its
    // avatar picture).
    Settings clientSettings(const QString &scheme = QStringLiteral("http")) const;

    // Control API; each call blocks (running the event loop) until answered.
    json::Value control(const QByteArray &method, const QString &path, const json::Value &body = json::Value());
    void reset(const QString &seed = QStringLiteral("normal"));
    void addFault(const json::Object &fault);
    // A 200 answer to `method` /Persons of about `fill` bytes, sent without a Content-Length.
    void addHugePersonsAnswer(const QString &method, qint64 fill);
    void clearFaults();
    // The records the service holds in a collection, of one tenant when one is given.
    QList<json::Object> records(const QString &collection, const QString &tenant = {});
    // The demo user's tenants, in the service's order, and its working tenant (the first of them).
    QStringList demoTenants();
    QString workingTenant();
    QList<JournalEntry> journal();
    QList<JournalEntry> journal(const QString &listener);
    // The requests one listener received, as "METHOD target" (see requestLines).
    QStringList requestLines(const QString &listener);
    void clearJournal();

    // A fresh user token pair, as the password grant would give it; recorded as a secret for the
    // run-wide log check.
    oauth::Credentials issueCredentials(int expiresIn = 3600);

    static const QString demoEmail;
    static const QString demoPassword;
    static const QString clientSecret;

private:
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_control;
    QMap<QString, int> m_ports;
};

// Each request as "METHOD target" (the target undecoded), in the order received.
QStringList requestLines(const QList<JournalEntry> &entries);

// A record field's text: a text as it is, a whole number in decimal, anything else empty.
QString fieldText(const json::Value *value);

// Adds a text to $VANTREL_TEST_OUTPUT/secrets.txt: the run-wide check fails if any log line holds it.
void recordSecret(const QString &secret);

} // namespace vtl::test
