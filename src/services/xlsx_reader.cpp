/*
 * Turns the bytes of an XLSX package into the texts of its first sheet's cells, with libzip
 * unpacking and QXmlStreamReader parsing. Control starts in readWorkbook, which finds the workbook
 * part through the package relationships, then reads shared strings and styles before the sheet,
 * because cells refer to both by index. The parts share one Budget, so the limits hold for the
 * whole reading and not for each part. Helpers report trouble by throwing ReadFailure, which
 * readWorkbook turns into either "not a workbook" or a failure text. The functions after the
 * unnamed namespace look up cells in the finished Sheet and format numbers and dates.
 */
#include "services/xlsx_reader.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace xlsx {

namespace {

// The package cannot be read as a workbook at all.
struct NotAWorkbook {};

// The workbook's parts cannot be read.
struct ReadFailure {
    // Becomes Workbook::failure once the workbook's root element has been seen; before that the
    // text is dropped and the caller just gets none.
    QString what;
};

// The grid limits of the XLSX format. They also keep row and column arithmetic far from int
// overflow: columnOfReference stops as soon as it passes kMaxColumns.
constexpr int kMaxRows = 1'048'576;
constexpr int kMaxColumns = 16'384;
// The byte budget is checked after each chunk, so this is also the most by which a reading can
// overshoot it.
constexpr qint64 kChunk = 64 * 1024;

// One instance lives in readWorkbook and is held by reference in Package and in each XmlPart, so
// the counters keep adding up from part to part. It must outlive them.
struct Budget {
    Limits limits;
    qint64 bytes = 0;
    qint64 cells = 0;

    // Called for whatever makes a container grow, not only for cells: relationships, number
    // formats, cell styles, shared strings, sheets and rows count too. A new loop that stores
    // something per element should call it as well.
    void countCell()
    {
        // Counts first and compares after: with a limit of 1000 the 1000th item passes and the
        // 1001st throws.
        if (++cells > limits.maxCells)
            throw ReadFailure{QStringLiteral("more than %1 cells").arg(limits.maxCells)};
        checkCancelled();
    }

    void checkCancelled() const
    {
        // Relaxed order is enough because the flag only asks to stop and no other data is read on
        // the strength of it. A null pointer means that the reading cannot be cancelled.
        if (limits.cancelled && limits.cancelled->load(std::memory_order_relaxed))
            throw ReadFailure{QStringLiteral("the reading was cancelled")};
    }
};

// Discarding closes the archive without writing anything back, and also frees the source that the
// archive took over when it was opened.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// One XML part of the package, decompressed chunk by chunk into the reader as it asks for more,
// so that a part never sits whole in memory and the byte budget stops a bomb early.
class XmlPart {
public:
    // Opens the entry but reads nothing yet; the first call of next() fetches the first chunk. The
    // archive must stay open as long as this object lives, which readWorkbook ensures by declaring
    // the archive first.
    XmlPart(zip_t *archive, zip_int64_t index, Budget &budget) : m_budget(budget)
    {
        m_file.reset(zip_fopen_index(archive, zip_uint64_t(index), 0));
        if (!m_file)
            throw ReadFailure{QStringLiteral("a part cannot be opened: %1").arg(QString::fromUtf8(zip_strerror(archive)))};
    }

    // The next token; throws on malformed XML, a DTD, an unresolved entity or a limit.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                // Running out of input is the one error the parser can recover from: after
                // addData() it resumes where it stopped, even in the middle of a tag. Once the zip
                // entry has ended, the same error means a truncated or empty part and is thrown
                // below.
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_ended) {
                    feed();
                    continue;
                }
                throw ReadFailure{QStringLiteral("malformed XML: %1").arg(m_xml.errorString())};
            }
            if (token == QXmlStreamReader::DTD)
                throw ReadFailure{QStringLiteral("a document type declaration is not accepted")};
            if (token == QXmlStreamReader::EntityReference)
                throw ReadFailure{QStringLiteral("an unresolved entity reference")};
            return token;
        }
    }

    // Moves to the next start element; false at the end of the document.
    bool nextStart()
    {
        // Goes through elements at any depth and does not stop at the end of the current one, so
        // it suits only callers that scan a whole part.
        for (;;) {
            const auto token = next();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndDocument)
                return false;
        }
    }

    // From a start element: the text of every descendant element named `textElement` (all the
    // text when empty), skipping the phonetic runs; leaves the reader on the matching end.
    QString text(QStringView textElement = {})
    {
        // Follows nesting with counters instead of recursion. For
        // <si><r><t>ab</t></r><rPh><t>x</t></rPh><r><t>cd</t></r></si> and "t", the "x" arrives
        // with skip at 1 and is dropped, giving "abcd". Text is appended because the parser may
        // deliver one run in several pieces.
        QString out;
        int depth = 1;
        int inText = textElement.isEmpty() ? 1 : 0;
        int skip = 0;
        while (depth > 0) {
            const auto token = next();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (m_xml.name() == u"rPh")
                    ++skip;
                else if (!textElement.isEmpty() && m_xml.name() == textElement)
                    ++inText;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                // This end tag belongs to the element the caller stood on, whose start was never
                // counted, so it must leave the loop before the counters below are touched.
                if (depth == 0)
                    break;
                if (m_xml.name() == u"rPh")
                    --skip;
                else if (!textElement.isEmpty() && m_xml.name() == textElement)
                    --inText;
            } else if (token == QXmlStreamReader::Characters && inText > 0 && skip == 0) {
                out += m_xml.text();
            } else if (token == QXmlStreamReader::EndDocument) {
                throw ReadFailure{QStringLiteral("the document ends inside an element")};
            }
        }
        return out;
    }

    // From a start element to its matching end. It still goes through next(), so skipped content
    // counts against the byte budget and malformed XML inside it is still refused.
    void skipElement()
    {
        int depth = 1;
        while (depth > 0) {
            const auto token = next();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::EndDocument)
                throw ReadFailure{QStringLiteral("the document ends inside an element")};
        }
    }

    QXmlStreamReader &xml() { return m_xml; }

private:
    void feed()
    {
        // Checked here as well as in countCell(), so that a long stretch of XML without any
        // countable element can still be cancelled.
        m_budget.checkCancelled();
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const zip_int64_t got = zip_fread(m_file.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0)
            throw ReadFailure{QStringLiteral("a part cannot be decompressed: %1")
                                  .arg(QString::fromUtf8(zip_file_strerror(m_file.get())))};
        if (got == 0) {
            // Only marks the end. next() then asks the parser once more, and if the document is
            // still incomplete the error is final.
            m_ended = true;
            return;
        }
        m_budget.bytes += got;
        if (m_budget.bytes > m_budget.limits.maxDecompressedBytes)
            throw ReadFailure{QStringLiteral("more than %1 bytes decompressed").arg(m_budget.limits.maxDecompressedBytes)};
        chunk.truncate(qsizetype(got));
        m_xml.addData(chunk);
    }

    Budget &m_budget;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    QXmlStreamReader m_xml;
    bool m_ended = false;
};

struct Relationship {
    QString type;
    // A part name inside the package, already resolved; for an external relationship the raw
    // attribute text, which must not be passed to Package::open().
    QString target;
    bool external = false;
};

// "Type" attributes end in the same name in the transitional and the strict schemas.
bool typeIs(const QString &type, QStringView name)
{
    // The slash makes the whole last segment match: "styles" accepts a type ending in "/styles"
    // but not one ending in "/mystyles".
    return type.endsWith(u'/' + name.toString());
}

QString attribute(const QXmlStreamReader &xml, QStringView name)
{
    // Looks up by qualified name, prefix included. A missing attribute gives an empty string, just
    // like an empty one, and toInt() on that gives 0.
    return xml.attributes().value(name.toString()).toString();
}

// The relationship id of a <sheet>: the "id" attribute in the relationships namespace.
QString relationshipId(const QXmlStreamReader &xml)
{
    // Matched by namespace because the prefix is the writer's choice, and because a plain "id"
    // lookup would not find a prefixed attribute.
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == u"id" && a.namespaceUri().endsWith(u"/relationships"))
            return a.value().toString();
    }
    return {};
}

QString directoryOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash);
}

// A relationship target as a part name inside the package (no leading slash, no dot segments).
QString resolvePart(const QString &sourceDirectory, const QString &target)
{
    // Decoded before the split, so that encoded dots and slashes are treated like plain ones. From
    // "xl", the target "../xl/worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
    // "/xl/styles.xml" gives "xl/styles.xml".
    QString path = QUrl::fromPercentEncoding(target.toUtf8());
    if (!path.startsWith(u'/'))
        path = sourceDirectory + u'/' + path;
    QStringList parts;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            // A ".." at the root is dropped, so a name can never climb out of the package.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(segment);
    }
    return parts.join(u'/');
}

QString relationshipsPartOf(const QString &partName)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty name gives "_rels/.rels", the
    // relationships of the package itself, which is how readWorkbook finds the main part.
    const QString dir = directoryOf(partName);
    const QString file = partName.mid(partName.lastIndexOf(u'/') + 1);
    return (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// Borrows the archive and the budget without owning either; both must outlive it and the parts it
// opens.
class Package {
public:
    Package(zip_t *archive, Budget &budget) : m_archive(archive), m_budget(budget) {}

    zip_int64_t locate(const QString &partName) const
    {
        if (partName.isEmpty())
            return -1;
        return zip_name_locate(m_archive, partName.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    }

    // Null when the package has no such part, which some callers accept; a part that exists but
    // cannot be opened throws instead.
    std::unique_ptr<XmlPart> open(const QString &partName) const
    {
        const zip_int64_t index = locate(partName);
        if (index < 0)
            return nullptr;
        return std::make_unique<XmlPart>(m_archive, index, m_budget);
    }

    // The relationships of a part, by id in their order; empty when it has none.
    std::vector<std::pair<QString, Relationship>> relationships(const QString &partName) const
    {
        // A list and not a map, so that file order is kept: the searches in readWorkbook take the
        // first match, also when an id occurs twice.
        std::vector<std::pair<QString, Relationship>> out;
        auto part = open(relationshipsPartOf(partName));
        if (!part)
            return out;
        const QString sourceDir = directoryOf(partName);
        while (part->nextStart()) {
            QXmlStreamReader &xml = part->xml();
            if (xml.name() != u"Relationship")
                continue;
            Relationship r;
            r.type = attribute(xml, u"Type");
            r.external = attribute(xml, u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0;
            r.target = r.external ? attribute(xml, u"Target") : resolvePart(sourceDir, attribute(xml, u"Target"));
            out.emplace_back(attribute(xml, u"Id"), r);
            m_budget.countCell();
        }
        return out;
    }

private:
    zip_t *m_archive;
    Budget &m_budget;
};

struct Styles {
    // Per cell style (the "s" of a cell): whether it shows a date.
    std::vector<bool> isDate;
};

Styles readStyles(XmlPart &part, Budget &budget)
{
    // Uses next() and not nextStart(), because the end of cellXfs matters: xf elements also occur
    // in other lists, and only those in cellXfs are what a cell's "s" counts. One entry is pushed
    // per xf, dates or not, to keep the index aligned.
    Styles styles;
    QHash<int, QString> codes;
    bool inCellXfs = false;
    for (;;) {
        const auto token = part.next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        QXmlStreamReader &xml = part.xml();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"numFmt") {
            codes.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
            budget.countCell();
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = attribute(xml, u"numFmtId").toInt();
            // Relies on the numFmt elements coming before cellXfs, as they do in the format's
            // schema. An id without a listed code gives an empty code, and isDateFormat() then
            // decides by the id alone.
            styles.isDate.push_back(isDateFormat(id, codes.value(id)));
            budget.countCell();
            part.skipElement();
        }
    }
    return styles;
}

std::vector<QString> readSharedStrings(XmlPart &part, Budget &budget)
{
    std::vector<QString> strings;
    while (part.nextStart()) {
        if (part.xml().name() != u"si")
            continue;
        budget.countCell();
        // Empty strings are stored too: cells refer to entries by position, so dropping one would
        // shift all later ones.
        strings.push_back(part.text(u"t"));
    }
    return strings;
}

// "_x000D_" and the like stand for characters that XML cannot hold; "_x005F_" escapes an underscore.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // Needs the full seven characters: underscore, x, four hex digits, underscore. "a_x000D_b"
        // becomes a, carriage return, b. "_x005F_x000D_" becomes "_x000D_", because the scan
        // resumes after the decoded underscore and the rest no longer matches. Anything that is
        // not hex is copied as it stands.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// "AB12" -> column 27 (from 0); -1 when the reference has no column letters.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const QChar c = reference[i].toUpper();
        if (c < u'A' || c > u'Z')
            break;
        // Base 26 with digits from 1 to 26, so A is 1 and there is no zero. "XFD" gives 24*676 +
        // 6*26 + 4 = 16384, the last column allowed; "XFE" throws. Checking within the loop keeps
        // a long run of letters from overflowing.
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > kMaxColumns)
            throw ReadFailure{QStringLiteral("a cell reference beyond the last column")};
    }
    return i == 0 ? -1 : column - 1;
}

struct SheetContext {
    // Both pointers must be set before use: cellValueText() follows them without a null check.
    // They point at locals of readWorkbook.
    const std::vector<QString> *sharedStrings = nullptr;
    const Styles *styles = nullptr;
    bool date1904 = false;
};

QString cellValueText(const QString &type, const QString &value, const QString &inlineText, int style,
                      const SheetContext &context)
{
    if (type == u"inlineStr")
        return decodeEscapes(inlineText);
    // Returns before the number branch, which would throw on an empty text and so fail the whole
    // workbook for one empty <v>.
    if (value.isEmpty())
        return decodeEscapes(inlineText);
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        // Fails the reading instead of leaving the cell blank. When the package has no shared
        // strings part the list is empty, so any such cell ends here.
        if (!ok || index < 0 || size_t(index) >= context.sharedStrings->size())
            throw ReadFailure{QStringLiteral("a shared string index out of range")};
        return decodeEscapes((*context.sharedStrings)[size_t(index)]);
    }
    if (type == u"str" || type == u"e" || type == u"d")
        return decodeEscapes(value);
    if (type == u"b")
        return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // A number, possibly shown as a date by its style.
    const QString trimmed = value.trimmed();
    // A missing or unknown style means "not a date". When dateText() refuses the serial, the value
    // falls through and prints as a number: -5 in a date style gives "-5".
    if (style >= 0 && size_t(style) < context.styles->isDate.size() && context.styles->isDate[size_t(style)]) {
        bool ok = false;
        const double serial = trimmed.toDouble(&ok);
        if (ok) {
            if (const auto date = dateText(serial, context.date1904))
                return *date;
        }
    }
    if (const auto number = numberText(trimmed))
        return *number;
    throw ReadFailure{QStringLiteral("a number cell that holds no number")};
}

Sheet readSheet(XmlPart &part, const SheetContext &context, Budget &budget)
{
    Sheet sheet;
    // Sorted maps, because rows and cells may come in any order while cellText() searches by
    // halves. Rows with the same number merge, and a later non-empty cell replaces an earlier one
    // at the same place.
    std::map<int, std::map<int, QString>> rows;
    int rowIndex = -1;
    while (part.nextStart()) {
        QXmlStreamReader &xml = part.xml();
        if (xml.name() != u"row")
            continue;
        budget.countCell();
        const QString r = attribute(xml, u"r");
        // A row without a number follows the previous one: after r="5" (index 4) comes index 5.
        // The range check below also catches r="0", which gives -1.
        if (r.isEmpty()) {
            ++rowIndex;
        } else {
            bool ok = false;
            rowIndex = r.toInt(&ok) - 1;
            if (!ok)
                throw ReadFailure{QStringLiteral("a row number that is not a number")};
        }
        if (rowIndex < 0 || rowIndex >= kMaxRows)
            throw ReadFailure{QStringLiteral("a row beyond the last row")};
        // Starting at -1 puts a first cell without a reference in column 0. After a cell "C3"
        // (column 2), one without a reference lands in column 3.
        int column = -1;
        // The cells of this row, up to its end.
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"row")
                break;
            if (token == QXmlStreamReader::EndDocument)
                throw ReadFailure{QStringLiteral("the document ends inside a row")};
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() != u"c") {
                // Consumed whole, so that nothing nested in a foreign element is taken for a cell
                // or for the end of this row.
                part.skipElement();
                continue;
            }
            budget.countCell();
            const int referenced = columnOfReference(attribute(xml, u"r"));
            column = referenced >= 0 ? referenced : column + 1;
            if (column >= kMaxColumns)
                throw ReadFailure{QStringLiteral("a cell beyond the last column")};
            const QString type = attribute(xml, u"t");
            const QString s = attribute(xml, u"s");
            // No style is -1 and so never a date, unlike style 0, which is looked up in the list.
            const int style = s.isEmpty() ? -1 : s.toInt();
            QString value;
            QString inlineText;
            bool hasValue = false;
            // Children of the cell: <f>, <v>, <is>, up to the cell's end.
            for (;;) {
                const auto child = part.next();
                if (child == QXmlStreamReader::EndElement && xml.name() == u"c")
                    break;
                if (child == QXmlStreamReader::EndDocument)
                    throw ReadFailure{QStringLiteral("the document ends inside a cell")};
                if (child != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"v") {
                    value = part.text();
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    inlineText = part.text(u"t");
                    hasValue = true;
                } else {
                    // Formulas are skipped here, so a formula cell shows the cached result from
                    // its <v>.
                    part.skipElement();
                }
            }
            if (!hasValue)
                continue;
            const QString text = cellValueText(type, value, inlineText, style, context);
            // The map entry is made only for a non-empty text, which is what leaves empty rows out
            // of the result.
            if (!text.isEmpty())
                rows[rowIndex][column] = text;
        }
    }
    sheet.rows.reserve(rows.size());
    for (auto &[index, cells] : rows) {
        Row row{index, {}};
        row.cells.reserve(cells.size());
        for (auto &[column, text] : cells)
            row.cells.push_back({column, std::move(text)});
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

} // namespace

QString Sheet::cellText(int row, int column) const
{
    // Two binary searches, first by row index and then by column. They depend on the ascending
    // order that readSheet() builds, so a Sheet filled in another way must be sorted too.
    const auto r = std::lower_bound(rows.begin(), rows.end(), row, [](const Row &a, int i) { return a.index < i; });
    if (r == rows.end() || r->index != row)
        return {};
    const auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                                    [](const Cell &a, int i) { return a.column < i; });
    if (c == r->cells.end() || c->column != column)
        return {};
    return c->text;
}

int Sheet::usedRowCount() const
{
    // Walks back from the last stored row. The result is a position and not a count of stored
    // rows: text in only row 1 and row 7 gives 7.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        for (const Cell &cell : r->cells) {
            if (!cell.text.trimmed().isEmpty())
                return r->index + 1;
        }
    }
    return 0;
}

std::optional<QString> numberText(QStringView value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    // Integers that a double holds exactly print without exponent or fraction.
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
        return QString::number(qint64(d));
    char buffer[64];
    // Without a precision, to_chars picks the shortest text that reads back to the same double:
    // "0.10000000000000001" gives "0.1". It writes no terminating zero, so the length comes from
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    if (result.ec != std::errc())
        return std::nullopt;
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool isDateFormat(int numFmtId, QStringView formatCode)
{
    // These ids count as dates whatever the code says, since a file may use built-in formats
    // without listing their codes.
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36) ||
        (numFmtId >= 45 && numFmtId <= 47) || (numFmtId >= 50 && numFmtId <= 58))
        return true;
    if (formatCode.isEmpty())
        return false;
    // Date and time letters outside quoted text, escapes and bracketed colours or locales (an
    // elapsed time such as [h] still counts).
    bool quoted = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Each of these takes the next character as a literal or as filling, so that character
            // must not be judged as a date letter.
            ++i;
        } else if (c == u'[') {
            const qsizetype close = formatCode.indexOf(u']', i);
            if (close < 0)
                return false;
            const QStringView inside = formatCode.sliced(i + 1, close - i - 1);
            // Only a run of one repeated letter is an elapsed time: "[h]" and "[mm]" return true.
            // "[Magenta]" starts with a listed letter but is not uniform, so it is skipped up to
            // its bracket, as is "[Red]".
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside[0]) &&
                std::all_of(inside.begin(), inside.end(), [&](QChar x) { return x.toLower() == inside[0].toLower(); }))
                return true;
            i = close;
        } else if (QStringLiteral("dDmMyYhHsS").contains(c)) {
            return true;
        } else if (c == u';') {
            // Only the first section decides.
            return false;
        }
    }
    return false;
}

std::optional<QString> dateText(double serial, bool date1904)
{
    // Checked before the cast to qint64, which is undefined for values out of range. In the 1900
    // system the last whole serial accepted, 2958465, is 9999-12-31.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return std::nullopt;
    const qint64 wholeDays = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(wholeDays)) * 86400.0));
    qint64 days = wholeDays;
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at
    // midnight. Without the carry the time would wrap to 00:00 and the date would stay a day
    // behind.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    QDate date;
    // In the 1900 system serial 59 gives 1900-02-28 and 61 gives 1900-03-01. The two start dates
    // differ by a day because the serials count a 29 February 1900 that the calendar lacks. The
    // 1904 system needs no such step.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 61)
        // Serials before 1 March 1900 count from 31 December 1899 (the old leap-year fault).
        date = QDate(1899, 12, 31).addDays(days);
    else
        date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // A bare fraction is a time of day: 0.75 gives "18:00:00". In the 1904 system day 0 is a real
    // date, so there the same value keeps it. For comparison, 45292.5 in the 1900 system gives
    // "2024-01-01T12:00:00".
    if (days == 0 && !date1904 && seconds > 0)
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (seconds == 0)
        return date.toString(Qt::ISODate);
    return date.toString(Qt::ISODate) + u'T' + time.toString(QStringLiteral("HH:mm:ss"));
}

// Works in two stages. Until the workbook's root element is found, any ReadFailure, a limit or a
// cancellation included, returns none; after that it returns a Workbook with its failure text set.
std::optional<Workbook> readWorkbook(const QByteArray &bytes, const Limits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads from the caller's bytes directly, so
    // they must stay unchanged until the archive is closed at the end of this function.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // The archive owns the source only after a successful open. On failure it is still ours to
        // free; freeing it after a success would be a double free.
        zip_source_free(source);
        return std::nullopt;
    }

    Budget budget{limits};
    Package package(archive.get(), budget);
    Workbook workbook;

    // Up to the workbook part's root element: a failure means the file is not a workbook.
    QString workbookPart;
    // Declared outside the try block because the second stage goes on with the same reader, which
    // by then stands on the root element.
    std::unique_ptr<XmlPart> workbookXml;
    try {
        for (const auto &[id, r] : package.relationships(QString())) {
            if (!r.external && typeIs(r.type, u"officeDocument")) {
                workbookPart = r.target;
                break;
            }
        }
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
        workbookXml = package.open(workbookPart);
        if (!workbookXml || !workbookXml->nextStart() || workbookXml->xml().name() != u"workbook")
            return std::nullopt;
    } catch (const ReadFailure &) {
        return std::nullopt;
    }

    try {
        bool date1904 = false;
        std::vector<QString> sheetIds;
        while (workbookXml->nextStart()) {
            QXmlStreamReader &xml = workbookXml->xml();
            if (xml.name() == u"workbookPr") {
                const QString flag = attribute(xml, u"date1904");
                date1904 = flag == u"1" || flag == u"true";
            } else if (xml.name() == u"sheet") {
                budget.countCell();
                workbook.sheetNames.append(attribute(xml, u"name"));
                // Pushed together with the name, so both lists have the same length and their
                // first entries describe the same sheet.
                sheetIds.push_back(relationshipId(xml));
            }
        }
        // Closes the part and frees its parser before the other parts are opened.
        workbookXml.reset();

        if (!sheetIds.empty()) {
            const auto relationships = package.relationships(workbookPart);
            const auto find = [&](auto predicate) -> std::optional<Relationship> {
                for (const auto &[id, r] : relationships) {
                    if (predicate(id, r))
                        return r;
                }
                return std::nullopt;
            };
            const auto sheetRel = find([&](const QString &id, const Relationship &) { return id == sheetIds.front(); });
            if (!sheetRel || sheetRel->external)
                throw ReadFailure{QStringLiteral("the first sheet has no part")};

            std::vector<QString> sharedStrings;
            Styles styles;
            // Shared strings and styles are optional: a missing or external part leaves the list
            // empty. Numbers then never show as dates, and a cell that refers to a shared string
            // fails the reading.
            if (const auto r = find([](const QString &, const Relationship &x) { return typeIs(x.type, u"sharedStrings"); })) {
                if (auto part = r->external ? nullptr : package.open(r->target))
                    sharedStrings = readSharedStrings(*part, budget);
            }
            if (const auto r = find([](const QString &, const Relationship &x) { return typeIs(x.type, u"styles"); })) {
                if (auto part = r->external ? nullptr : package.open(r->target))
                    styles = readStyles(*part, budget);
            }

            auto sheetXml = package.open(sheetRel->target);
            if (!sheetXml)
                throw ReadFailure{QStringLiteral("the first sheet's part is missing")};
            const SheetContext context{&sharedStrings, &styles, date1904};
            Sheet sheet;
            // A chart sheet or a dialog sheet has no cells: it reads as an empty sheet.
            if (typeIs(sheetRel->type, u"worksheet"))
                sheet = readSheet(*sheetXml, context, budget);
            sheet.name = workbook.sheetNames.front();
            workbook.firstSheet = std::move(sheet);
        }
    } catch (const ReadFailure &failure) {
        // Sheet names read before the failure stay in the result, so a caller has to look at the
        // failure text first.
        workbook.firstSheet.reset();
        workbook.failure = failure.what;
    } catch (const std::bad_alloc &) {
        workbook.firstSheet.reset();
        workbook.failure = QStringLiteral("out of memory");
    }
    // Reached after success and failure alike, so the byte count is also filled in for a workbook
    // that was refused.
    workbook.bytesDecompressed = budget.bytes;
    return workbook;
}

} // namespace xlsx
