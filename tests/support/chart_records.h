#pragma once

#include <QObject>
#include <QVariant>

// Builds the planning chart's input, the shared record lists that the planning holder gives it,
// from plain JS data, for the chart's view tests. Registered as the singleton `ChartRecords` of
// the module `VantrelTest` in every Qt Quick Test executable.
//   vehicles:        [{id, displayName}]
//   assignments:     [{id, label, resourceId, start, end}]
//   cases:           [{id, name, vehicleId, comment, startTime, expectedEndTime, endTime}]
//   mileageReports:  [{id, vehicleId, time, measuringUnit, value, comment}]
// Times are ISO-8601 texts (a trailing Z reads as UTC) or Date values.
class ChartRecords : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant vehicles(const QVariantList &list) const;
    Q_INVOKABLE QVariant assignments(const QVariantList &list) const;
    Q_INVOKABLE QVariant cases(const QVariantList &list) const;
    Q_INVOKABLE QVariant mileageReports(const QVariantList &list) const;

    static void registerForQml();
};
