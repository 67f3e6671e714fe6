#pragma once

#include <QHash>
#include <QString>

namespace messages {

// The built-in table registered under the locale name "messages".
const QHash<QString, QString> &messagesTable();

} // namespace messages
