/*
 * Supplies a fixed table of English messages, built on the first call; later calls return a
 * reference to the same object.
 */
#include "i18n/strings_messages_en.h"

namespace messages {

const QHash<QString, QString> &messagesTable()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("genericErrorMessage"), QStringLiteral("Error")},
        {QStringLiteral("noConnection"), QStringLiteral("No Internet connection")},
        {QStringLiteral("serverError"), QStringLiteral("Server error, please try again")},
    };
    return table;
}

} // namespace messages
