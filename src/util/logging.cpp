/*
 * Sends lines through Qt's message logging; noquote() keeps QDebug from putting quotes around each
 * QString.
 */
#include "util/logging.h"

// The QtWarningMsg threshold leaves qCDebug output off until a logging rule enables it.
Q_LOGGING_CATEGORY(lcDev, "vantrel.dev", QtWarningMsg)

namespace logging {

void console(const QString &line)
{
    qInfo().noquote() << line;
}

void developer(const QString &line)
{
    qCDebug(lcDev).noquote() << line;
}

void elog(const QString &message)
{
#ifndef NDEBUG
    qWarning().noquote() << QStringLiteral("[E] ") + message;
#else
    Q_UNUSED(message);
#endif
}

void ilog(const QString &message)
{
#ifndef NDEBUG
    qInfo().noquote() << QStringLiteral("[I] ") + message;
#else
    Q_UNUSED(message);
#endif
}

} // namespace logging
