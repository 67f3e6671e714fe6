#include "util/ini_file.h"

#include <QFile>

#include <optional>

namespace ini {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isSpace(v.back()))
        v.chop(1);
    return v;
}

// "\" stands for "/"; %XX and %UXXXX for characters outside plain ASCII.
QString unescapeKey(QByteArrayView raw)
{
    QString out;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = raw[i];
        if (c == '\\') {
            out += u'/';
            continue;
        }
        if (c == '%' && i + 5 < n && raw[i + 1] == 'U') {
            int v = 0;
            bool ok = true;
            for (qsizetype k = i + 2; k < i + 6 && ok; ++k) {
                const int h = hexValue(raw[k]);
                ok = h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                out += QChar(char16_t(v));
                i += 5;
                continue;
            }
        }
        if (c == '%' && i + 2 < n) {
            const int hi = hexValue(raw[i + 1]), lo = hexValue(raw[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += QLatin1Char(c);
    }
    return out;
}

qsizetype endOfLine(const QByteArray &d, qsizetype i)
{
    while (i < d.size() && d[i] != '\n' && d[i] != '\r')
        ++i;
    return i;
}

qsizetype skipNewline(const QByteArray &d, qsizetype i)
{
    if (i < d.size() && d[i] == '\r')
        ++i;
    if (i < d.size() && d[i] == '\n')
        ++i;
    return i;
}

// One value from `i` to the end of its (possibly continued) line. Returns its items (more than
// one for an unquoted comma) and leaves `i` at the end of the line.
QStringList parseValue(const QByteArray &d, qsizetype &i)
{
    QStringList items;
    QString item;
    qsizetype kept = 0; // characters of `item` that trailing-space trimming must not remove
    QByteArray run;
    bool quoted = false;
    auto flush = [&] {
        if (!run.isEmpty()) {
            item += QString::fromUtf8(run);
            run.clear();
        }
    };
    auto keep = [&] { kept = item.size(); };
    auto endItem = [&] {
        flush();
        qsizetype end = item.size();
        while (end > kept && (item[end - 1] == u' ' || item[end - 1] == u'\t'))
            --end;
        items << item.left(end);
        item.clear();
        kept = 0;
    };
    auto skipSpaces = [&] {
        while (i < d.size() && isSpace(d[i]))
            ++i;
    };
    skipSpaces();
    while (i < d.size()) {
        const char c = d[i];
        if (c == '\n' || c == '\r')
            break;
        if (c == '"') {
            flush();
            quoted = !quoted;
            keep();
            ++i;
            continue;
        }
        if (c == '\\') {
            flush();
            ++i;
            if (i >= d.size())
                break;
            const char e = d[i];
            if (e == '\n' || e == '\r') { // the value goes on on the next line
                i = skipNewline(d, i);
                continue;
            }
            ++i;
            char16_t ch = 0;
            switch (e) {
            case 'a': ch = u'\a'; break;
            case 'b': ch = u'\b'; break;
            case 'f': ch = u'\f'; break;
            case 'n': ch = u'\n'; break;
            case 'r': ch = u'\r'; break;
            case 't': ch = u'\t'; break;
            case 'v': ch = u'\v'; break;
            case 'x': {
                // As many hex digits as follow (the writer escapes a digit after one); the
                // character is their value modulo 2^16.
                quint32 v = 0;
                while (i < d.size() && hexValue(d[i]) >= 0)
                    v = (v * 16 + quint32(hexValue(d[i++]))) & 0xffff;
                ch = char16_t(v);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    quint32 v = quint32(e - '0');
                    while (i < d.size() && d[i] >= '0' && d[i] <= '7')
                        v = (v * 8 + quint32(d[i++] - '0')) & 0xffff;
                    ch = char16_t(v);
                } else {
                    ch = char16_t(uchar(e)); // \" \' \? \\ and any other: the character itself
                }
            }
            item += QChar(ch);
            keep();
            continue;
        }
        if (!quoted && c == ',') {
            endItem();
            ++i;
            skipSpaces();
            continue;
        }
        if (!quoted && c == ';') { // a comment to the end of the line
            i = endOfLine(d, i);
            break;
        }
        run += c;
        ++i;
    }
    endItem();
    return items;
}

// The text a single item stands for, or nothing for a value that is no text.
std::optional<QString> textOf(const QString &item)
{
    if (!item.startsWith(u'@'))
        return item;
    if (item.startsWith(QLatin1String("@@")))
        return item.mid(1);
    if (item.startsWith(QLatin1String("@ByteArray(")) && item.endsWith(u')'))
        return QString::fromUtf8(item.mid(11, item.size() - 12).toLatin1());
    if (item.startsWith(QLatin1String("@String(")) && item.endsWith(u')')) // Qt's writer: a text with a NUL
        return item.mid(8, item.size() - 9);
    if (item.startsWith(QLatin1String("@Variant(")) || item == QLatin1String("@Invalid()"))
        return std::nullopt;
    return item; // Qt reads any other leading "@" as text too
}

// A lone surrogate (from an escape) is no text: it becomes a replacement character, so that the
// value reads the same after it is written back.
QString wholeText(QString s)
{
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s[k];
        if (c.isHighSurrogate() && k + 1 < s.size() && s[k + 1].isLowSurrogate())
            ++k;
        else if (c.isSurrogate())
            s[k] = QChar::ReplacementCharacter;
    }
    return s;
}

} // namespace

Texts parse(const QByteArray &d)
{
    Texts out;
    if (d.size() > kMaxFileSize) {
        out.error = QStringLiteral("larger than %1 bytes").arg(kMaxFileSize);
        return out;
    }
    QHash<QString, std::optional<QString>> read; // nothing: the key's value is no text
    QString section;
    qsizetype i = 0;
    while (i < d.size()) {
        while (i < d.size() && (isSpace(d[i]) || d[i] == '\n' || d[i] == '\r'))
            ++i;
        if (i >= d.size())
            break;
        const qsizetype lineEnd = endOfLine(d, i);
        if (d[i] == '[') {
            const QByteArrayView line = QByteArrayView(d).sliced(i + 1, lineEnd - i - 1);
            const qsizetype close = line.indexOf(']');
            const QString name = unescapeKey(trimmed(close < 0 ? line : line.first(close)));
            section = name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : name;
            i = lineEnd;
            continue;
        }
        if (d[i] == ';' || d[i] == '#') {
            i = lineEnd;
            continue;
        }
        const qsizetype eq = QByteArrayView(d).sliced(i, lineEnd - i).indexOf('=');
        if (eq < 0) {
            i = lineEnd;
            continue;
        }
        const QString key = unescapeKey(trimmed(QByteArrayView(d).sliced(i, eq)));
        i += eq + 1;
        const QStringList items = parseValue(d, i);
        if (key.isEmpty())
            continue;
        const QString fullKey = section.isEmpty() ? key : section + u'/' + key;
        const std::optional<QString> text = items.size() == 1 ? textOf(items.front()) : std::nullopt;
        read.insert(fullKey, text ? std::optional<QString>(wholeText(*text)) : std::nullopt);
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it.value())
            out.values.insert(it.key(), *it.value());
        else
            out.skipped << it.key();
    }
    out.skipped.sort();
    return out;
}

Texts readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        Texts out;
        out.error = file.errorString();
        return out;
    }
    // Read in pieces up to just past the limit: that tells a file too large without reading it
    // whole, and needs no buffer of the limit's size for a small file.
    QByteArray content;
    char piece[16 * 1024];
    while (content.size() <= kMaxFileSize) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n <= 0)
            break;
        content.append(piece, qsizetype(n));
    }
    return parse(content);
}

} // namespace ini
