#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <concepts>

// One filter chip: the caption, the value the query compares with (a text id or a whole-number
// id) and the server field it filters. Equality ignores `selected`, so a filter rebuilt for a
// chip that was chosen earlier equals the one in the list of chosen filters.
class Filter {
    Q_GADGET
    QML_VALUE_TYPE(filter)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QVariant value MEMBER value)
    Q_PROPERTY(QString filterName MEMBER filterName)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString label;
    QVariant value;
    QString filterName;
    bool selected = false;

    friend bool operator==(const Filter &a, const Filter &b);

    // From a Filter, or from anything QML hands over with the same member names.
    static Filter fromVariant(const QVariant &any);
    QVariantMap toMap() const;
};

class FilterGroup {
    Q_GADGET
    QML_VALUE_TYPE(filterGroup)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<Filter> filters MEMBER filters)

public:
    QString title;
    QList<Filter> filters;
    bool operator==(const FilterGroup &) const = default;
};

// The text form of a filter value: a whole number in decimal, a text id unchanged.
QString filterValueText(const QVariant &value);

template <typename T>
concept FilterItem = requires(const T &item) {
    { item.filterName } -> std::convertible_to<QString>;
    item.value;
};

// "Filter=<name>%28%3D%29<value>&" for every item, in list order (the order the chips were
// chosen). The value is percent-encoded as a query value, so a "&", "#" or "%" in it cannot add or cut a term.
template <typename Items>
QString generateFiltersString(const Items &filters)
{
    QString query;
    for (const auto &item : filters) {
        query += QStringLiteral("Filter=") + QString(item.filterName) + QStringLiteral("%28%3D%29");
        if constexpr (std::is_convertible_v<decltype(item.value), QVariant>)
            query += filterValueText(QVariant(item.value));
        else
            query += QString::number(item.value);
        query += u'&';
    }
    return query;
}

// The chosen filters of one side sheet, owned by the screen that opens it and shared by every
// chip group of the sheet. Kept in the order the chips were chosen.
class FilterSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filtersForQml NOTIFY changed)

public:
    explicit FilterSelection(QObject *parent = nullptr) : QObject(parent) {}

    int count() const { return int(m_filters.size()); }
    const QList<Filter> &selectedFilters() const { return m_filters; }
    QVariantList filtersForQml() const;

    // Selecting appends the filter; deselecting removes the first equal one.
    Q_INVOKABLE void setSelected(const QVariant &filter, bool selected);
    Q_INVOKABLE bool contains(const QVariant &filter) const;
    // Whether a filter on `filterName` with `value` is chosen, whatever its caption.
    Q_INVOKABLE bool containsValue(const QString &filterName, const QVariant &value) const;
    Q_INVOKABLE void clear();
    Q_INVOKABLE QString generateFiltersString() const { return ::generateFiltersString(m_filters); }

signals:
    void changed();

private:
    QList<Filter> m_filters;
};

// generateFiltersString for QML callers that hold their filters in a plain list.
class FilterHelpers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FilterHelpers(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QString generateFiltersString(const QVariantList &filters);
    Q_INVOKABLE static Filter makeFilter(const QString &label, const QVariant &value,
                                         const QString &filterName, bool selected = false);
};
