/*
 * Turns filters between the typed form and the loose values QML passes, and keeps the list of
 * chosen ones. Incoming values go through Filter::fromVariant, so lookups and removals work on
 * typed filters. Number values are brought to one integer type wherever they are compared or
 * written as text.
 */
#include "net/filters.h"

#include <QJSValue>
#include <QUrl>

#include <cmath>

namespace {

// JS numbers arrive as doubles; a whole one is an integer id, so that 3 and 3.0 are the same value.
QVariant normalisedValue(const QVariant &value)
{
    // 9.0e15 lies just under 2^53, below which a double holds each whole number exactly, so the
    // cast loses nothing: 3.0 becomes 3, while 3.5 stays a double.
    if (value.metaType().id() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
            return QVariant(qlonglong(d));
    }
    // filterValueText tests for LongLong alone, so the other integer types are widened to it.
    if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::UInt
        || value.metaType().id() == QMetaType::ULongLong)
        return QVariant(value.toLongLong());
    return value;
}

} // namespace

bool operator==(const Filter &a, const Filter &b)
{
    // Both sides are normalised here because the fields are public and may hold a raw double.
    return a.label == b.label && a.filterName == b.filterName
           && normalisedValue(a.value) == normalisedValue(b.value);
}

Filter Filter::fromVariant(const QVariant &any)
{
    // A Filter is returned as it is, its value not normalised.
    if (any.metaType() == QMetaType::fromType<Filter>())
        return any.value<Filter>();
    QVariantMap map;
    if (any.metaType() == QMetaType::fromType<QJSValue>())
        map = any.value<QJSValue>().toVariant().toMap();
    else
        map = any.toMap();
    // Missing keys, or input that is no map, leave empty texts, an invalid value and selected
    // false.
    Filter filter;
    filter.label = map.value(QStringLiteral("label")).toString();
    filter.value = normalisedValue(map.value(QStringLiteral("value")));
    filter.filterName = map.value(QStringLiteral("filterName")).toString();
    filter.selected = map.value(QStringLiteral("selected")).toBool();
    return filter;
}

QVariantMap Filter::toMap() const
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("filterName"), filterName},
            {QStringLiteral("selected"), selected}};
}

// A value of 3.0 gives "3" and the text "a&b" gives "a%26b".
QString filterValueText(const QVariant &value)
{
    const QVariant v = normalisedValue(value);
    if (v.metaType().id() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    // Encoded as a query value: a text holding "&", "#" or "%" must not add or cut a filter term.
    return QString::fromLatin1(QUrl::toPercentEncoding(v.toString()));
}

QVariantList FilterSelection::filtersForQml() const
{
    QVariantList list;
    for (const Filter &f : m_filters)
        list.append(f.toMap());
    return list;
}

void FilterSelection::setSelected(const QVariant &filter, bool selected)
{
    Filter f = Filter::fromVariant(filter);
    if (selected) {
        // The stored copy is marked selected whatever the caller's copy says; equal filters are
        // not merged, so two selections take two deselections.
        f.selected = true;
        m_filters.append(f);
    } else {
        const qsizetype at = m_filters.indexOf(f);
        // Nothing was removed, so changed() is not emitted and bindings are not evaluated again.
        if (at < 0)
            return;
        m_filters.removeAt(at);
    }
    emit changed();
}

bool FilterSelection::contains(const QVariant &filter) const
{
    return m_filters.contains(Filter::fromVariant(filter));
}

bool FilterSelection::containsValue(const QString &filterName, const QVariant &value) const
{
    const QVariant wanted = normalisedValue(value);
    for (const Filter &f : m_filters) {
        if (f.filterName == filterName && normalisedValue(f.value) == wanted)
            return true;
    }
    return false;
}

void FilterSelection::clear()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    emit changed();
}

QString FilterHelpers::generateFiltersString(const QVariantList &filters)
{
    QList<Filter> items;
    for (const QVariant &any : filters)
        items.append(Filter::fromVariant(any));
    // The leading :: reaches the free template, which this member's own name would otherwise hide.
    return ::generateFiltersString(items);
}

Filter FilterHelpers::makeFilter(const QString &label, const QVariant &value,
                                 const QString &filterName, bool selected)
{
    return Filter{label, normalisedValue(value), filterName, selected};
}
