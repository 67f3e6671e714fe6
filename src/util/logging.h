#pragma once

#include <QLoggingCategory>
#include <QString>

// Two channels. Console lines are the plain diagnostic lines the client prints (exact texts).
// The developer log is a category that is off unless switched on, e.g.
// QT_LOGGING_RULES="vantrel.dev.debug=true". Neither ever receives a password, token, client
// secret or stored credential.
Q_DECLARE_LOGGING_CATEGORY(lcDev)

namespace logging {

void console(const QString &line);
void developer(const QString &line);

// The structured logger (elog at error level, ilog at info level): lines on the console in
// development builds only; a release build (NDEBUG) writes nothing.
void elog(const QString &message);
void ilog(const QString &message);

} // namespace logging
