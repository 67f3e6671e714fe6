/*
 * Sends exception reports to an error tracker over HTTP. init parses the DSN, makes the access
 * manager and moves the state to ready or disabled; captureException waits for that outcome,
 * builds an envelope and posts it. The state, the DSN, the manager and the extra data belong to
 * the single reporter that instance() returns. Reports made before init are held back, not lost,
 * and go out only if it ends in ready.
 */
#include "reporting/error_reporter.h"

#include "json/json_reader.h"
#include "net/network.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QUuid>

#include <QCoro/QCoroSignal>

#include <stdexcept>

// Splits the path at its last slash: "/a/b/7/" loses the trailing slash, gives project "7" and
// prefix "/a/b", and the envelope path becomes "/a/b/api/7/envelope/". With "/7" the prefix is
// empty. A path of slashes alone leaves no project and throws.
Dsn Dsn::parse(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty())
        throw std::invalid_argument("The error-tracking DSN is not an http(s) URL");
    Dsn dsn;
    dsn.publicKey = url.userName();
    if (dsn.publicKey.isEmpty())
        throw std::invalid_argument("The error-tracking DSN has no public key");
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype cut = path.lastIndexOf(u'/');
    dsn.project = path.mid(cut + 1);
    if (dsn.project.isEmpty())
        throw std::invalid_argument("The error-tracking DSN names no project");
    const QString prefix = cut > 0 ? path.left(cut) : QString();

    QUrl envelope;
    envelope.setScheme(url.scheme());
    envelope.setHost(url.host());
    // port() is -1 when the DSN names none, and setPort(-1) leaves it unset, so the scheme's
    // default applies. The user name is not copied into this URL; captureException sends the key
    // in a header.
    envelope.setPort(url.port());
    envelope.setPath(prefix + QStringLiteral("/api/") + dsn.project + QStringLiteral("/envelope/"));
    dsn.envelopeUrl = envelope;
    return dsn;
}

ErrorReporter::ErrorReporter(QObject *parent) : QObject(parent) {}

ErrorReporter::~ErrorReporter() = default;

ErrorReporter &ErrorReporter::instance()
{
    // Lives for the whole run; never destroyed, as nothing is flushed at exit.
    static ErrorReporter *reporter = new ErrorReporter;
    return *reporter;
}

QCoro::Task<> ErrorReporter::init(QString dsn)
{
    if (dsn.trimmed().isEmpty()) {
        // In each branch the state is set before the signal, because the waiting reports look at
        // it again as soon as they resume.
        m_state = State::disabled;
        emit configured();
        co_return;
    }
    try {
        m_dsn = Dsn::parse(dsn.trimmed());
    } catch (...) {
        m_state = State::disabled;
        // Emitted before rethrowing, so that waiting reports end without an id instead of waiting
        // on after a bad DSN.
        emit configured();
        throw;
    }
    // True for the first successful call only, so a repeated init does not register the routine
    // again. The lambda captures nothing, as qAddPostRoutine takes a plain function pointer, and
    // so reaches the reporter through instance().
    if (!m_nam) {
        // Its thread stops while the application object still exists; nothing is sent after.
        qAddPostRoutine([] {
            ErrorReporter &reporter = instance();
            reporter.m_state = State::disabled;
            reporter.m_nam.reset();
        });
    }
    // Made before the state turns ready, since captureException dereferences it without a check in
    // that state.
    m_nam = net::makeNetworkAccessManager();
    m_state = State::ready;
    emit configured();
}

// Replaces the whole object. envelope reads it when a report is built, so a report that waited for
// init carries what was set in the meantime.
void ErrorReporter::setExtra(json::Object extra)
{
    m_extra = std::move(extra);
}

namespace {

// Unknown parts are left out, not sent as empty text or 0: a frame without file, line or column
// carries just its function and in_app.
json::Value frameJson(const StackFrame &f)
{
    json::Object o;
    if (!f.function.isEmpty())
        o.insert(QStringLiteral("function"), f.function);
    if (!f.file.isEmpty()) {
        o.insert(QStringLiteral("filename"), f.file);
        o.insert(QStringLiteral("abs_path"), f.file);
    }
    if (f.line > 0)
        o.insert(QStringLiteral("lineno"), f.line);
    if (f.column > 0)
        o.insert(QStringLiteral("colno"), f.column);
    o.insert(QStringLiteral("in_app"), true);
    return o;
}

} // namespace

// Builds three lines: the envelope header, the item header and the event itself. Both time stamps
// use one reading of the clock, and the event id appears in the header and the event, so the two
// must be the same.
QByteArray ErrorReporter::envelope(const QString &eventId, const ExceptionReport &report) const
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);

    json::Object exception{{QStringLiteral("type"), report.type}, {QStringLiteral("value"), report.value}};
    // An empty source is reported as "generic" here, and the source tag further down is then left
    // out.
    exception.insert(QStringLiteral("mechanism"),
                     json::Object{{QStringLiteral("type"), report.source.isEmpty() ? QStringLiteral("generic") : report.source},
                                  {QStringLiteral("handled"), false}});
    if (!report.frames.isEmpty()) {
        // The tracker wants the outermost frame first.
        json::Array frames;
        for (auto it = report.frames.crbegin(); it != report.frames.crend(); ++it)
            frames.push_back(frameJson(*it));
        exception.insert(QStringLiteral("stacktrace"), json::Object{{QStringLiteral("frames"), json::Value(frames)}});
    }

    json::Object event{{QStringLiteral("event_id"), eventId},
                       {QStringLiteral("timestamp"), now},
                       {QStringLiteral("platform"), QStringLiteral("native")},
                       {QStringLiteral("level"), QStringLiteral("error")}};
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        event.insert(QStringLiteral("release"), QCoreApplication::applicationName() + u'@' + version);
    event.insert(QStringLiteral("sdk"), json::Object{{QStringLiteral("name"), QStringLiteral("vantrel.tracker")},
                                                     {QStringLiteral("version"), QStringLiteral("1.0.0")}});
    if (!report.source.isEmpty())
        event.insert(QStringLiteral("tags"), json::Object{{QStringLiteral("source"), report.source}});
    event.insert(QStringLiteral("exception"),
                 json::Object{{QStringLiteral("values"), json::Value(json::Array{json::Value(exception)})}});
    if (m_extra)
        event.insert(QStringLiteral("contexts"), json::Object{{QStringLiteral("extra"), json::Value(*m_extra)}});

    // Written first because the item header has to announce its length. size() counts UTF-8 bytes,
    // not characters, and the closing newline is not part of it.
    const QByteArray payload = json::write(event);
    QByteArray out = json::write(json::Object{{QStringLiteral("event_id"), eventId}, {QStringLiteral("sent_at"), now}});
    out += '\n';
    out += json::write(json::Object{{QStringLiteral("type"), QStringLiteral("event")},
                                    {QStringLiteral("content_type"), QStringLiteral("application/json")},
                                    {QStringLiteral("length"), qint64(payload.size())}});
    out += '\n';
    out += payload;
    out += '\n';
    return out;
}

QCoro::Task<std::optional<QString>> ErrorReporter::captureException(ExceptionReport report)
{
    if (m_state == State::waiting)
        co_await qCoro(this, &ErrorReporter::configured);
    // Checked again after the wait, because init may have ended in disabled; m_dsn and m_nam are
    // used only past this point.
    if (m_state != State::ready)
        co_return std::nullopt;

    // Id128 gives 32 hex digits without braces or dashes.
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    QNetworkRequest request = net::prepareRequest(m_dsn->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth", "Sentry sentry_version=7, sentry_client=vantrel.tracker/1.0.0, sentry_key="
                                              + m_dsn->publicKey.toUtf8());
    try {
        const net::HttpResponse answer = co_await net::send(*m_nam, request, "POST", envelope(eventId, report));
        if (answer.statusCode < 200 || answer.statusCode > 299)
            co_return std::nullopt;
        const auto doc = json::Document::parse(answer.body);
        std::string_view id;
        // get returns an error code, so this branch is taken when "id" is missing or not a string.
        // The caller receives the id from the tracker's answer, not the one made above.
        if (doc->root()["id"].get_string().get(id))
            co_return std::nullopt;
        // id points into doc's memory, so it is copied into a QString while doc is still in scope.
        co_return json::toQString(id);
    } catch (const std::exception &) {
        // The sending's own failures stay here: a report about a report would loop.
        co_return std::nullopt;
    }
}
