#include "util/logging.h"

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

} // namespace logging
