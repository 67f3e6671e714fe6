#include "ui/widgets/vtl_data_table_sort.h"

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

void VtlConsole::info(const QString &line) { qInfo().noquote() << line; }
