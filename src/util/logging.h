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

} // namespace logging
