/*
 * Keeps the loaded message tables and the current locale name in one process-wide catalogue.
 * initializeMessages() adds a table, setDefaultLocale() chooses which one counts, and lookup()
 * needs both steps before it can return a text.
 */
#include "i18n/strings_messages_all.h"

#include "i18n/strings_messages_en.h"

#include <QHash>
#include <QMutex>

namespace messages {
namespace {

using Table = QHash<QString, QString>;
using Loader = const Table &(*)();

// The tables that can be loaded, by locale name; all load at once.
const QHash<QString, Loader> &availableTables()
{
    static const QHash<QString, Loader> tables = {{QStringLiteral("messages"), &messagesTable}};
    return tables;
}

// `mutex` guards the other three fields; each function that touches them holds it for the whole
// access.
struct Catalogue {
    QMutex mutex;
    bool installed = false;
    QHash<QString, Table> tables;
    QString defaultLocale;
};

Catalogue &catalogue()
{
    static Catalogue c;
    return c;
}

} // namespace

QString canonicalizedLocale(const QString &localeName)
{
    QString name = localeName;
    name.replace(u'-', u'_');
    const qsizetype split = name.indexOf(u'_');
    if (split < 0)
        return name.toLower();
    // Only the first separator splits the name, so all that follows is upper-cased: "zh-hant-tw"
    // becomes "zh_HANT_TW".
    return name.left(split).toLower() + u'_' + name.mid(split + 1).toUpper();
}

bool initializeMessages(const QString &localeName)
{
    const QString canonical = canonicalizedLocale(localeName);
    const QStringList candidates = {localeName, canonical, canonical.section(u'_', 0, 0),
                                    QStringLiteral("fallback")};
    const auto &tables = availableTables();
    for (const QString &candidate : candidates) {
        // The first registered candidate wins; later ones are not tried.
        const auto loader = tables.constFind(candidate);
        if (loader == tables.cend())
            continue;
        Catalogue &c = catalogue();
        QMutexLocker lock(&c.mutex);
        c.installed = true;
        // Stored under the candidate that matched, not under `localeName`: "Messages" is stored as
        // "messages".
        c.tables.insert(candidate, (*loader)());
        return true;
    }
    return false;
}

void setDefaultLocale(const QString &localeName)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    c.defaultLocale = localeName;
}

QString defaultLocale()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    return c.defaultLocale;
}

bool isInstalled()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    return c.installed;
}

std::optional<QString> lookup(const QString &key)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    if (!c.installed)
        return std::nullopt;
    // An exact match without canonicalizing, so setDefaultLocale() must be given the name the
    // table was stored under.
    const auto table = c.tables.constFind(c.defaultLocale);
    if (table == c.tables.cend())
        return std::nullopt;
    const auto text = table->constFind(key);
    if (text == table->cend())
        return std::nullopt;
    return *text;
}

void resetCatalogue()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    c.installed = false;
    c.tables.clear();
    c.defaultLocale.clear();
}

} // namespace messages
