#pragma once

#include "models/record_support.h"

#include <QDateTime>
#include <QObject>

// An entry of the vehicle calendar: a vehicle booked from one time to another for an assignee.
// Every text the answer lacks reads as the empty text; only the two times are required.
// Compared by identity, so no operator==.
class VehicleAssignment {
    Q_GADGET
    Q_PROPERTY(QString tenantId READ tenantIdText CONSTANT)
    Q_PROPERTY(QString vehicleId READ vehicleId CONSTANT)
    Q_PROPERTY(QDateTime fromTime READ fromDateTime CONSTANT)
    Q_PROPERTY(QDateTime toTime READ toDateTime CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString assignedToId READ assignedToId CONSTANT)
    Q_PROPERTY(qint64 assigneeType READ assigneeType CONSTANT)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString vehicleName READ vehicleName CONSTANT)
    Q_PROPERTY(QString assigneeName READ assigneeNameText CONSTANT)
    Q_PROPERTY(QString assigneeTypeName READ assigneeTypeNameText CONSTANT)
public:
    static constexpr const char *kRecordName = "VehicleAssignment";

    struct Fields {
        std::optional<QString> tenantId;
        QString vehicleId;
        CivilDateTime fromTime;
        CivilDateTime toTime;
        QString description;
        QString assignedToId;
        qint64 assigneeType = 0;
        qint64 id = 0;
        QString vehicleName;
        std::optional<QString> assigneeName;
        std::optional<QString> assigneeTypeName;
    };
    struct Changes {
        std::optional<QString> tenantId;
        std::optional<QString> vehicleId;
        std::optional<CivilDateTime> fromTime;
        std::optional<CivilDateTime> toTime;
        std::optional<QString> description;
        std::optional<QString> assignedToId;
        std::optional<qint64> assigneeType;
        std::optional<qint64> id;
        std::optional<QString> vehicleName;
        std::optional<QString> assigneeName;
        std::optional<QString> assigneeTypeName;
    };

    VehicleAssignment() = default;
    explicit VehicleAssignment(Fields fields) : m(std::move(fields)) {}

    static VehicleAssignment fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<VehicleAssignment> listFromJson(simdjson::dom::element json);
    // Typed values, absent texts as null.
    json::Object toJson() const;
    VehicleAssignment copyWith(const Changes &changes) const;

    const Fields &fields() const { return m; }
    const std::optional<QString> &tenantId() const { return m.tenantId; }
    const QString &vehicleId() const { return m.vehicleId; }
    const CivilDateTime &fromTime() const { return m.fromTime; }
    const CivilDateTime &toTime() const { return m.toTime; }
    const QString &description() const { return m.description; }
    const QString &assignedToId() const { return m.assignedToId; }
    qint64 assigneeType() const { return m.assigneeType; }
    qint64 id() const { return m.id; }
    const QString &vehicleName() const { return m.vehicleName; }
    const std::optional<QString> &assigneeName() const { return m.assigneeName; }
    const std::optional<QString> &assigneeTypeName() const { return m.assigneeTypeName; }

private:
    QString tenantIdText() const { return models::detail::orEmpty(m.tenantId); }
    QDateTime fromDateTime() const { return m.fromTime.toShownDateTime(); }
    QDateTime toDateTime() const { return m.toTime.toShownDateTime(); }
    QString assigneeNameText() const { return models::detail::orEmpty(m.assigneeName); }
    QString assigneeTypeNameText() const { return models::detail::orEmpty(m.assigneeTypeName); }

    Fields m;
};

// The light form of a calendar entry that the planning chart draws as one bar; never read from or
// written to JSON. Compared by identity, so no operator==.
class Assignment {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString resourceId READ resourceId CONSTANT)
    Q_PROPERTY(QDateTime start READ startDateTime CONSTANT)
    Q_PROPERTY(QDateTime end READ endDateTime CONSTANT)
public:
    Assignment() = default;
    Assignment(qint64 id, QString label, QString resourceId, CivilDateTime start, CivilDateTime end)
        : m_id(id), m_label(std::move(label)), m_resourceId(std::move(resourceId)), m_start(start), m_end(end)
    {
    }

    // Label from the assignee's name, row from the vehicle id. Throws RecordError when the entry
    // has no assignee name (entries read from the service always have at least the empty text).
    static Assignment fromVehicleAssignment(const VehicleAssignment &entry);

    qint64 id() const { return m_id; }
    const QString &label() const { return m_label; }
    const QString &resourceId() const { return m_resourceId; }
    const CivilDateTime &start() const { return m_start; }
    const CivilDateTime &end() const { return m_end; }

private:
    QDateTime startDateTime() const { return m_start.toShownDateTime(); }
    QDateTime endDateTime() const { return m_end.toShownDateTime(); }

    qint64 m_id = 0;
    QString m_label, m_resourceId;
    CivilDateTime m_start, m_end;
};
