/*
 * Runs a service as a child process and turns its HTTP control interface into typed calls. The
 * constructor reads one JSON line of listener ports from the child's stdout, and the addresses
 * handed out later are built from those ports. Resetting, adding faults, reading state and issuing
 * tokens all go through control(), which waits in a nested event loop and aborts the test process
 * when the answer isn't a 2xx, so callers handle no errors. The journal readers fetch the full
 * journal and filter it on this side.
 */
#include "sandbox.h"

#include "test_support.h"

#include "util/errors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QTest>

namespace vtl::test {

const QString Sandbox::demoEmail = QStringLiteral("demo@vantrel.test");
const QString Sandbox::demoPassword = QStringLiteral("Demo-Pass-2026");
const QString Sandbox::clientSecret = QStringLiteral("sandbox-secret");

// Header names compare without regard to case, and a repeated header gives one value per
// occurrence, in the order received.
QStringList JournalEntry::headerValues(const QString &name) const
{
    QStringList values;
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            values.append(h.second);
    return values;
}

// Gives the first occurrence; an absent header and one with an empty value both read as empty. Use
// headerValues() to tell them apart.
QString JournalEntry::header(const QString &name) const
{
    const QStringList values = headerValues(name);
    return values.isEmpty() ? QString() : values.first();
}

// Does nothing without an output directory. Empty texts are skipped because every log line would
// contain them. Appending lets several test processes add to the same file.
void recordSecret(const QString &secret)
{
    const QString dir = qEnvironmentVariable("VANTREL_TEST_OUTPUT");
    if (dir.isEmpty() || secret.isEmpty())
        return;
    QFile f(dir + QStringLiteral("/secrets.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(secret.toUtf8() + '\n');
}

Sandbox::Sandbox(const QStringList &extraArguments)
{
    const QString script = qEnvironmentVariable("VANTREL_SANDBOX");
    const QString python = qEnvironmentVariable("VANTREL_PYTHON", QStringLiteral("/usr/bin/python3"));
    m_process = std::make_unique<QProcess>();
    // Its diagnostics go to a file: an inherited stderr would keep the test's output open after
    // a crash. It stops by itself when our end of its stdin closes.
    const QString out = qEnvironmentVariable("VANTREL_TEST_OUTPUT");
    if (!out.isEmpty() && QDir().mkpath(out))
        m_process->setStandardErrorFile(out + QStringLiteral("/sandbox-%1.log").arg(QCoreApplication::applicationPid()),
                                        QIODevice::Append);
    else
        m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(python, QStringList{script, QStringLiteral("--exit-with-stdin")} + extraArguments);
    if (!m_process->waitForStarted(10000))
        qFatal("The sandbox service did not start");
    // The first line on stdout names the ports.
    QByteArray line;
    // canReadLine() holds back a partly written line, so the JSON is parsed whole. The wait also
    // ends when the child exits, so a failed start is reported at once instead of after 60
    // seconds; the empty line then fails the object check below.
    waitFor([&] {
        if (m_process->canReadLine())
            line = m_process->readLine();
        return !line.isEmpty() || m_process->state() != QProcess::Running;
    }, 60000);
    const json::Value ports = json::read(line.trimmed());
    if (!ports.isObject())
        qFatal("The sandbox service did not report its ports");
    for (const auto &[name, value] : ports.toObject())
        m_ports.insert(name, int(value.toInteger()));
}

Sandbox::~Sandbox()
{
    // Asks the child to end and gives it 5 seconds before killing it. The last wait reaps a killed
    // child, because destroying a QProcess that still runs warns and blocks.
    if (m_process && m_process->state() == QProcess::Running) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(2000);
    }
}

// An unknown listener name gives 0, not an error.
int Sandbox::port(const QString &listener) const
{
    return m_ports.value(listener);
}

QString Sandbox::url(const QString &listener, const QString &scheme) const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port(listener));
}

Settings Sandbox::clientSettings(const QString &scheme) const
{
    Settings s = Settings::defaults();
    s.serviceHost = QStringLiteral("127.0.0.1");
    s.coreUrl = url(QStringLiteral("core"), scheme);
    s.fleetUrl = url(QStringLiteral("fleet"), scheme);
    s.identityUrl = url(QStringLiteral("identity"), scheme);
    s.clientId = QStringLiteral("vantrel-desktop");
    s.stageClientId = QStringLiteral("vantrel-desktop");
    s.trustedClientId = QStringLiteral("dfkcovq-kqrje");
    s.trustedClientSecret = clientSecret;
    // This address and the avatar's stay on http even when another scheme is asked for; the scheme
    // argument affects the three service URLs above.
    s.dsn = QStringLiteral("http://0123456789abcdef0123456789abcdef@127.0.0.1:%1/1").arg(port(QStringLiteral("tracker")));
    s.avatarUrl = url(QStringLiteral("control")) + QStringLiteral("/assets/avatar.png");
    return s;
}

// A null pointer, as find() gives for a missing field, reads as empty, so a lookup can be passed
// in unchecked. The integer 42 gives "42"; a boolean or a fraction gives an empty text.
QString fieldText(const json::Value *value)
{
    if (!value)
        return QString();
    if (value->type() == json::Value::Type::Integer)
        return QString::number(value->toInteger());
    return value->isString() ? value->toString() : QString();
}

QStringList Sandbox::demoTenants()
{
    const json::Value state = control("GET", QStringLiteral("/state"));
    QStringList out;
    for (const json::Value &user : state.toObject().find(u"users")->toArray()) {
        if (fieldText(user.toObject().find(u"Email")) != demoEmail)
            continue;
        for (const json::Value &tenant : user.toObject().find(u"Tenants")->toArray())
            out << tenant.toString();
    }
    return out;
}

// Empty when the demo user has no tenants, since value(0) tolerates an empty list. Each call asks
// the service again.
QString Sandbox::workingTenant()
{
    return demoTenants().value(0);
}

json::Value Sandbox::control(const QByteArray &method, const QString &path, const json::Value &body)
{
    // The sandbox's own: a network manager that outlived the application object would still
    // run its thread while the application is destroyed.
    if (!m_control)
        m_control = std::make_unique<QNetworkAccessManager>();
    QNetworkAccessManager &nam = *m_control;
    QNetworkRequest request(QUrl(url(QStringLiteral("control")) + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A null body sends no payload at all, which suits the GET and DELETE calls.
    const QByteArray payload = body.isNull() ? QByteArray() : json::write(body);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would be gone and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();
    // Deletion waits for a later event loop pass, so the reads below are still valid.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    // A request that never got an HTTP answer has status 0 and so ends here too.
    if (status < 200 || status > 299)
        qFatal("Sandbox control %s %s failed: %d %s", method.constData(), qPrintable(path), status, answer.constData());
    if (answer.trimmed().isEmpty())
        return json::Value();
    return json::read(answer);
}

void Sandbox::reset(const QString &seed)
{
    control("POST", QStringLiteral("/reset"), json::Object{{QStringLiteral("seed"), seed}});
}

void Sandbox::addFault(const json::Object &fault)
{
    control("POST", QStringLiteral("/faults"), fault);
}

// The fault posted here stays small whatever the fill is: it carries the byte count, not the
// bytes.
void Sandbox::addHugePersonsAnswer(const QString &method, qint64 fill)
{
    addFault({{QStringLiteral("listener"), QStringLiteral("core")},
              {QStringLiteral("method"), method},
              {QStringLiteral("path"), QStringLiteral("/Persons")},
              {QStringLiteral("status"), 200},
              {QStringLiteral("body"), QStringLiteral("{\"FirstName\":\"@FILL@\"}")},
              {QStringLiteral("fill_bytes"), fill},
              {QStringLiteral("no_length"), true}});
}

void Sandbox::clearFaults()
{
    control("DELETE", QStringLiteral("/faults"));
}

QList<json::Object> Sandbox::records(const QString &collection, const QString &tenant)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("collection"), collection);
    if (!tenant.isEmpty())
        query.addQueryItem(QStringLiteral("tenant"), tenant);
    // The values are percent-encoded, so a space in a collection name goes out as %20. A state
    // without a records entry gives an empty list.
    const json::Value state = control("GET", QStringLiteral("/state?") + query.toString(QUrl::FullyEncoded));
    QList<json::Object> out;
    if (const json::Value *r = state.toObject().find(u"records"))
        for (const json::Value &v : r->toArray())
            out << v.toObject();
    return out;
}

QList<JournalEntry> Sandbox::journal()
{
    QList<JournalEntry> entries;
    const json::Value all = control("GET", QStringLiteral("/journal"));
    for (const json::Value &v : all.toArray()) {
        const json::Object &o = v.toObject();
        JournalEntry e;
        e.listener = o.find(u"listener")->toString();
        e.method = o.find(u"method")->toString();
        e.target = o.find(u"target")->toString();
        // Headers come as name and value pairs in an array, which keeps repeats and order that a
        // JSON object would lose.
        for (const json::Value &h : o.find(u"headers")->toArray())
            e.headers.append({h.toArray().at(0).toString(), h.toArray().at(1).toString()});
        // The body travels as base64, so bytes that aren't valid text come back unchanged.
        e.body = QByteArray::fromBase64(o.find(u"body_b64")->toString().toLatin1());
        entries.append(e);
    }
    return entries;
}

QList<JournalEntry> Sandbox::journal(const QString &listener)
{
    QList<JournalEntry> entries = journal();
    entries.removeIf([&](const JournalEntry &e) { return e.listener != listener; });
    return entries;
}

void Sandbox::clearJournal()
{
    control("DELETE", QStringLiteral("/journal"));
}

QStringList Sandbox::requestLines(const QString &listener)
{
    // The qualification is needed: inside the class, the member of the same name hides the free
    // function.
    return vtl::test::requestLines(journal(listener));
}

QStringList requestLines(const QList<JournalEntry> &entries)
{
    QStringList out;
    for (const JournalEntry &e : entries)
        out << e.method + u' ' + e.target;
    return out;
}

oauth::Credentials Sandbox::issueCredentials(int expiresIn)
{
    const json::Value answer = control("POST", QStringLiteral("/tokens"),
                                       json::Object{{QStringLiteral("expires_in"), expiresIn}});
    const json::Object &o = answer.toObject();
    oauth::Credentials c;
    c.accessToken = o.find(u"access_token")->toString();
    c.refreshToken = o.find(u"refresh_token")->toString();
    c.tokenEndpoint = url(QStringLiteral("identity")) + QStringLiteral("/connect/token");
    // Milliseconds since the epoch: 3600 seconds adds 3,600,000. Widening before multiplying keeps
    // lifetimes above 2,147,483 seconds from overflowing an int.
    c.expiration = QDateTime::currentMSecsSinceEpoch() + qint64(expiresIn) * 1000;
    // Both tokens are recorded before the caller can use them, so a log line written from then on
    // can be checked against them.
    recordSecret(c.accessToken);
    recordSecret(*c.refreshToken);
    return c;
}

} // namespace vtl::test
