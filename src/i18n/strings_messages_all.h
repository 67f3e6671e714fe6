#pragma once

#include <QString>

#include <optional>

// The message catalogue: locale name -> message table -> text. It starts uninstalled and empty;
// initializeMessages installs it the first time a table is found for a locale. The only table is
// registered under the locale name "messages", so for the interface's locale "en_US" nothing is
// installed and every lookup falls back to the built-in English texts.
namespace messages {

// True when a table was found and added for `localeName` (tried as given, canonical, its language
// part, then "fallback"); false, changing nothing, otherwise.
bool initializeMessages(const QString &localeName);

// "en-us" / "en_us" -> "en_US"; a name without region is lower-cased.
QString canonicalizedLocale(const QString &localeName);

void setDefaultLocale(const QString &localeName);
QString defaultLocale();
bool isInstalled();

// The installed table's text for `key` in the current locale, if there is one.
std::optional<QString> lookup(const QString &key);

// Back to the state at start (uninstalled, no current locale); for tests.
void resetCatalogue();

} // namespace messages
