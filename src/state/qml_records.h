#pragma once

// Records as the views read them: a map of the record's own properties (those its Q_GADGET
// declares), so that a view reads the same fields as C++ and can copy or spread the object.

#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

template <typename Record> QVariantMap recordMap(const Record &record)
{
    QVariantMap map;
    const QMetaObject &meta = Record::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        map.insert(QString::fromLatin1(property.name()), property.readOnGadget(&record));
    }
    return map;
}

// Each record as `convert` makes it (a map of a part of its fields, or of texts), in order.
template <typename Record, typename Convert> QVariantList recordMaps(const std::vector<Record> &records, Convert convert)
{
    QVariantList list;
    list.reserve(qsizetype(records.size()));
    for (const Record &record : records)
        list.append(convert(record));
    return list;
}

template <typename Record> QVariantList recordMaps(const std::vector<Record> &records)
{
    return recordMaps(records, recordMap<Record>);
}
