#include "ui/widgets/vtl_data_table_sort.h"

#include "util/logging.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <numeric>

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
            double d = key.isNull() ? 0.0 : key.toString().trimmed().toDouble(&ok);
            numbers[size_t(i)] = ok && !std::isnan(d) ? d : std::nan("");
        }
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const double a = numbers[size_t(x)], b = numbers[size_t(y)];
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
            return ::compareString(ascending, texts.at(x), texts.at(y)) < 0;
        });
    }
    return order;
}

QVariantList VtlTableSort::sortRows(const QVariantList &rows, int column, bool ascending, Kind kind)
{
    QVariantList keys;
    keys.reserve(rows.size());
    for (const QVariant &row : rows)
        keys.append(row.toList().value(column));
    QVariantList sorted;
    sorted.reserve(rows.size());
    for (int i : sortedIndices(keys, ascending, kind))
        sorted.append(rows.at(i));
    return sorted;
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
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    m_order.resize(m_rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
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

void VtlTableModel::sortBy(int column, bool ascending, VtlTableSort::Kind kind)
{
    QVariantList keys;
    keys.reserve(m_rows.size());
    for (const QStringList &row : std::as_const(m_rows))
        keys.append(row.value(column));
    const QList<int> order = VtlTableSort::sortedIndices(keys, ascending, kind);
    beginResetModel();
    m_order = order;
    endResetModel();
}

void VtlConsole::info(const QString &line) { qInfo().noquote() << line; }
void VtlConsole::developer(const QString &line) { logging::developer(line); }
