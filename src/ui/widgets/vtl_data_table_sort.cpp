/*
 * Sorts table rows and measures column widths for QML, either on plain lists or inside a model.
 * Sorting works on indices: the cells of one column become keys, sortedIndices returns their
 * order, and the callers apply it. VtlTableModel keeps its rows in m_rows as they were set and the
 * display order in m_order, so a row number from a view goes through m_order first. Both hold the
 * same number of entries, and changes to them happen inside a model reset.
 */
#include "ui/widgets/vtl_data_table_sort.h"

#include "util/logging.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The widest of each column's texts. Each distinct text is measured once, the longest first; no
// text is measured once its length times the widest glyph cannot beat the widest found, and at most
// kMeasured per column are (a column of thousands of VINs then costs a few milliseconds, not a
// hundred): a narrower text among the longest hundreds can only be wider when its glyphs are.
template <typename CellAt>
QVariantList widestTexts(qsizetype rowCount, int columns, const QFont &font, CellAt cellAt)
{
    constexpr qsizetype kMeasured = 256;
    const QFontMetricsF metrics(font);
    const qreal widestGlyph = metrics.maxWidth();
    QVariantList widths;
    widths.reserve(qMax(0, columns));
    for (int c = 0; c < columns; ++c) {
        QSet<QString> seen;
        QStringList texts;
        for (qsizetype r = 0; r < rowCount; ++r) {
            QString text = cellAt(r, c);
            if (!text.isEmpty() && !seen.contains(text)) {
                seen.insert(text);
                texts.append(std::move(text));
            }
        }
        std::stable_sort(texts.begin(), texts.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        qreal widest = 0;
        for (qsizetype i = 0; i < texts.size() && i < kMeasured; ++i) {
            // With a widest glyph of 10 and a widest text of 90, a text of 8 characters is bounded
            // by 80 and ends the loop, as the rest are no longer than it; 9 characters give 90 and
            // are still measured.
            if (widestGlyph > 0 && qreal(texts.at(i).size()) * widestGlyph < widest)
                break;
            widest = qMax(widest, metrics.horizontalAdvance(texts.at(i)));
        }
        widths.append(widest);
    }
    return widths;
}

} // namespace

int compareString(bool ascending, const QString &a, const QString &b)
{
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return ascending ? order : -order;
}

QList<int> VtlTableSort::sortedIndices(const QVariantList &keys, bool ascending, Kind kind)
{
    QList<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (kind == Number) {
        std::vector<double> numbers(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            bool ok = false;
            const QVariant &key = keys.at(i);
            // A null key leaves ok false, so its 0.0 is not used and it becomes NaN, like text
            // that does not parse.
            double d = key.isNull() ? 0.0 : key.toString().trimmed().toDouble(&ok);
            numbers[size_t(i)] = ok && !std::isnan(d) ? d : std::nan("");
        }
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const double a = numbers[size_t(x)], b = numbers[size_t(y)];
            // NaN compares false with everything, which would break the consistent ordering
            // std::stable_sort needs, so it is handled first: a number goes before NaN, and two
            // NaN are equal. Keys "10", "", "9" give the indices 2, 0, 1 ascending and 0, 2, 1
            // descending.
            if (std::isnan(a) || std::isnan(b))
                return !std::isnan(a) && std::isnan(b);
            return ascending ? a < b : b < a;
        });
    } else {
        QStringList texts;
        texts.reserve(keys.size());
        for (const QVariant &key : keys)
            texts.append(key.toString());
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            // Descending flips the sign inside the comparison instead of reversing the result, so
            // equal texts keep their original order in both directions.
            return ::compareString(ascending, texts.at(x), texts.at(y)) < 0;
        });
    }
    return order;
}

QVariantList VtlTableSort::sortRows(const QVariantList &rows, int column, bool ascending, Kind kind)
{
    QVariantList keys;
    keys.reserve(rows.size());
    // A row too short for the column yields an invalid key, which sorts as an empty text or, for
    // Number, after the numbers.
    for (const QVariant &row : rows)
        keys.append(row.toList().value(column));
    QVariantList sorted;
    sorted.reserve(rows.size());
    for (int i : sortedIndices(keys, ascending, kind))
        sorted.append(rows.at(i));
    return sorted;
}

QVariantList VtlTableSort::columnTextWidths(const QVariantList &rows, int columns, const QFont &font)
{
    std::vector<QStringList> cells;
    cells.reserve(size_t(rows.size()));
    for (const QVariant &row : rows)
        cells.push_back(row.toStringList());
    return widestTexts(rows.size(), columns, font,
                       [&](qsizetype r, int c) { return cells[size_t(r)].value(c); });
}

int VtlTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant VtlTableModel::data(const QModelIndex &index, int role) const
{
    if (role != CellsRole || index.parent().isValid() || index.row() < 0 || index.row() >= count())
        return {};
    return m_rows.at(m_order.at(index.row()));
}

QHash<int, QByteArray> VtlTableModel::roleNames() const
{
    return {{CellsRole, QByteArrayLiteral("cells")}};
}

void VtlTableModel::setRows(QList<QStringList> rows)
{
    replaceRows(std::move(rows), std::nullopt);
}

void VtlTableModel::setRowsSorted(QList<QStringList> rows, int column, bool ascending, VtlTableSort::Kind kind)
{
    // The order has to be worked out while `rows` still holds the cells; the next line moves them
    // away.
    QList<int> order = orderOf(rows, column, ascending, kind);
    replaceRows(std::move(rows), std::move(order));
}

void VtlTableModel::replaceRows(QList<QStringList> rows, std::optional<QList<int>> order)
{
    // count() reads m_order, so the old count is taken before the order is replaced.
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    // A given order must hold each index of the new rows once; without one, the rows show as set.
    if (order) {
        m_order = std::move(*order);
    } else {
        m_order.resize(m_rows.size());
        std::iota(m_order.begin(), m_order.end(), 0);
    }
    endResetModel();
    if (before != count())
        emit countChanged();
}

void VtlTableModel::setRowsFromList(const QVariantList &rows)
{
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const QVariant &row : rows)
        texts.append(row.toStringList());
    setRows(std::move(texts));
}

QStringList VtlTableModel::cells(int row) const
{
    return row >= 0 && row < count() ? m_rows.at(m_order.at(row)) : QStringList();
}

int VtlTableModel::sourceRow(int row) const
{
    return row >= 0 && row < count() ? m_order.at(row) : -1;
}

QList<int> VtlTableModel::orderOf(const QList<QStringList> &rows, int column, bool ascending,
                                  VtlTableSort::Kind kind)
{
    QVariantList keys;
    keys.reserve(rows.size());
    for (const QStringList &row : rows)
        keys.append(row.value(column));
    return VtlTableSort::sortedIndices(keys, ascending, kind);
}

void VtlTableModel::sortBy(int column, bool ascending, VtlTableSort::Kind kind)
{
    // The number of rows stays the same here, so countChanged is not emitted.
    const QList<int> order = orderOf(m_rows, column, ascending, kind);
    beginResetModel();
    m_order = order;
    endResetModel();
}

QVariantList VtlTableModel::columnTextWidths(int columns, const QFont &font) const
{
    // Measured in the order the rows were set, so sortBy does not change the result.
    return widestTexts(m_rows.size(), columns, font, [&](qsizetype r, int c) { return m_rows.at(r).value(c); });
}

void VtlConsole::info(const QString &line) { qInfo().noquote() << line; }
void VtlConsole::developer(const QString &line) { logging::developer(line); }
