#pragma once

// A small client of the error-tracking service's envelope protocol (Sentry-compatible): events go
// to the DSN's project as one envelope each. Reports made before the client is configured wait and
// are sent once it is; the "extra" context is attached to every event sent after it was set.

#include "json/json.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// One frame of a stack trace; the fields that are not known stay empty (line 0 = unknown).
struct StackFrame {
    QString function;
    QString file;
    int line = 0;
    int column = 0;
};

// What one report says about the error.
struct ExceptionReport {
    QString type;
    QString value;
    QList<StackFrame> frames; // innermost first, as the error was seen
    QString source;           // the label of whoever caught the error
};

// A parsed DSN: scheme://<public key>@host[:port][/path]/<project>.
struct Dsn {
    QString publicKey;
    QString project;
    QUrl envelopeUrl;

    // Throws std::invalid_argument for a DSN that cannot be used; the text never holds the DSN.
    static Dsn parse(const QString &text);
};

class ErrorReporter : public QObject {
    Q_OBJECT
public:
    // The one client of the run.
    static ErrorReporter &instance();

    // Sets the client up. An empty DSN switches reporting off (reports are then not delivered).
    // An unusable DSN throws; the waiting reports are released undelivered.
    QCoro::Task<> init(QString dsn);
    bool isConfigured() const { return m_state != State::waiting; }

    // Sends an exception event and returns the identifier that the tracker acknowledged, or none
    // when the event could not be delivered. Waits until the client is configured.
    QCoro::Task<std::optional<QString>> captureException(ExceptionReport report);

    // The scope's "extra" context, attached to every event sent from now on.
    void setExtra(json::Object extra);
    const std::optional<json::Object> &extra() const { return m_extra; }

    // The envelope for one event (header line, item header line, payload), as sent.
    QByteArray envelope(const QString &eventId, const ExceptionReport &report) const;

signals:
    void configured();

private:
    explicit ErrorReporter(QObject *parent = nullptr);
    ~ErrorReporter() override;

    enum class State { waiting, ready, disabled };
    State m_state = State::waiting;
    std::optional<Dsn> m_dsn;
    std::optional<json::Object> m_extra;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};
