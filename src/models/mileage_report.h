/*
 * Declares a record that keeps all its data in one Fields value. Callers fill a Fields and
 * construct the report from it, or let fromJson do so; after that the getters hand out references
 * into it, and copyWith produces a variant. Two private getters serve only the property system,
 * turning the optional name and the civil time into types it can show.
 */
#pragma once

#include "models/record_support.h"

#include <QDateTime>
#include <QObject>

// A vehicle's odometer reading at a time. Compared by identity, so no operator==.
class MileageReport {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QString vehicleId READ vehicleId CONSTANT)
    Q_PROPERTY(QString vehicleName READ vehicleNameText CONSTANT)
    Q_PROPERTY(QDateTime time READ dateTime CONSTANT)
    Q_PROPERTY(QString measuringUnit READ measuringUnit CONSTANT)
    Q_PROPERTY(double value READ value CONSTANT)
    Q_PROPERTY(QString comment READ comment CONSTANT)
public:
    static constexpr const char *kRecordName = "MileageReport";

    // Has to stay an aggregate, without constructors of its own, because fromJson fills it with
    // designated initializers. Reordering members here means reordering them there.
    struct Fields {
        qint64 id = 0;
        QString tenantId;
        QString vehicleId;
        std::optional<QString> vehicleName;
        CivilDateTime time;
        QString measuringUnit;
        double value = 0;
        QString comment;
    };
    // What the mileage-report dialog changes; id, tenant and vehicle name are kept.
    struct Changes {
        std::optional<QString> vehicleId;
        std::optional<QString> comment;
        std::optional<double> mileage; // the value
        std::optional<QString> measuringUnit;
        std::optional<CivilDateTime> date; // the time
    };

    MileageReport() = default;
    // Explicit, so a bare Fields is not silently taken for a report.
    explicit MileageReport(Fields fields) : m(std::move(fields)) {}

    // "Value" may be any JSON number and is held as a real.
    static MileageReport fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<MileageReport> listFromJson(simdjson::dom::element json);
    json::Object toJson() const;
    MileageReport copyWith(const Changes &changes) const;

    // The reference is valid only as long as this report lives.
    const Fields &fields() const { return m; }
    qint64 id() const { return m.id; }
    const QString &tenantId() const { return m.tenantId; }
    const QString &vehicleId() const { return m.vehicleId; }
    const std::optional<QString> &vehicleName() const { return m.vehicleName; }
    const CivilDateTime &time() const { return m.time; }
    const QString &measuringUnit() const { return m.measuringUnit; }
    double value() const { return m.value; }
    const QString &comment() const { return m.comment; }

private:
    // The property is a plain QString, so bindings cannot tell an absent name from an empty one;
    // vehicleName() can.
    QString vehicleNameText() const { return models::detail::orEmpty(m.vehicleName); }
    QDateTime dateTime() const { return m.time.toShownDateTime(); }

    Fields m;
};
