#pragma once

#include "models/lookups.h"

// A vehicle of the fleet. Its four lookup records (pool, vehicle type, general status,
// availability) are not stored: they are made from the vehicle's ids and names when asked for, so
// they always agree with them and cost nothing in a large list.
class Vehicle {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString displayName READ displayNameText CONSTANT)
    Q_PROPERTY(QString licencePlate READ licencePlateText CONSTANT)
    Q_PROPERTY(QString vin READ vinText CONSTANT)
    Q_PROPERTY(QString model READ modelText CONSTANT)
    Q_PROPERTY(QString type READ typeText CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QString poolId READ poolId CONSTANT)
    Q_PROPERTY(qint64 vehicleTypeId READ vehicleTypeId CONSTANT)
    Q_PROPERTY(qint64 generalStatusId READ generalStatusId CONSTANT)
    Q_PROPERTY(qint64 availabilityId READ availabilityId CONSTANT)
    Q_PROPERTY(QString poolName READ poolNameText CONSTANT)
    Q_PROPERTY(QString vehicleTypeName READ vehicleTypeNameText CONSTANT)
    Q_PROPERTY(QString generalStatusName READ generalStatusNameText CONSTANT)
    Q_PROPERTY(QString availability READ availabilityText CONSTANT)
public:
    static constexpr const char *kRecordName = "Vehicle";

    struct Fields {
        QString id;
        std::optional<QString> displayName;
        std::optional<QString> licencePlate;
        std::optional<QString> vin;
        std::optional<QString> model;
        std::optional<QString> type;
        QString tenantId;
        QString poolId;
        qint64 vehicleTypeId = 0;
        qint64 generalStatusId = 0;
        qint64 availabilityId = 0;
        std::optional<QString> poolName;
        std::optional<QString> vehicleTypeName;
        std::optional<QString> generalStatusName;
        std::optional<QString> availability;
    };
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> displayName;
        std::optional<QString> licencePlate;
        std::optional<QString> vin;
        std::optional<QString> model;
        std::optional<QString> type;
        std::optional<QString> tenantId;
        std::optional<QString> poolId;
        std::optional<qint64> vehicleTypeId;
        std::optional<qint64> generalStatusId;
        std::optional<qint64> availabilityId;
        std::optional<QString> poolName;
        std::optional<QString> vehicleTypeName;
        std::optional<QString> generalStatusName;
        std::optional<QString> availability;
    };

    Vehicle() = default;
    explicit Vehicle(Fields fields) : m(std::move(fields)) {}

    // The four names are required here although the record may lack them: a vehicle from the
    // service always has its lookup records.
    static Vehicle fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Vehicle> listFromJson(simdjson::dom::element json);
    // Texts only, the body of create and update. The free-text type goes under "type" in lower
    // case, which is what the service accepts today; the pool name is not sent.
    json::Object toMap() const;
    Vehicle copyWith(const Changes &changes) const;

    const Fields &fields() const { return m; }
    const QString &id() const { return m.id; }
    const std::optional<QString> &displayName() const { return m.displayName; }
    const std::optional<QString> &licencePlate() const { return m.licencePlate; }
    const std::optional<QString> &vin() const { return m.vin; }
    const std::optional<QString> &model() const { return m.model; }
    const std::optional<QString> &type() const { return m.type; }
    const QString &tenantId() const { return m.tenantId; }
    const QString &poolId() const { return m.poolId; }
    qint64 vehicleTypeId() const { return m.vehicleTypeId; }
    qint64 generalStatusId() const { return m.generalStatusId; }
    qint64 availabilityId() const { return m.availabilityId; }
    const std::optional<QString> &poolName() const { return m.poolName; }
    const std::optional<QString> &vehicleTypeName() const { return m.vehicleTypeName; }
    const std::optional<QString> &generalStatusName() const { return m.generalStatusName; }
    const std::optional<QString> &availability() const { return m.availability; }

    // Absent when the matching name is absent.
    std::optional<Pool> pool() const;
    std::optional<VehicleType> vehicleType() const;
    std::optional<GeneralStatus> generalStatus() const;
    std::optional<Availability> availabilityObject() const;

    // Over every field but the pool name (and the lookup records, which follow from the fields).
    auto key() const
    {
        return std::tie(m.id, m.displayName, m.licencePlate, m.vin, m.model, m.type, m.tenantId, m.poolId,
                        m.vehicleTypeId, m.generalStatusId, m.availabilityId, m.vehicleTypeName,
                        m.generalStatusName, m.availability);
    }
    bool operator==(const Vehicle &other) const { return key() == other.key(); }

private:
    QString displayNameText() const { return models::detail::orEmpty(m.displayName); }
    QString licencePlateText() const { return models::detail::orEmpty(m.licencePlate); }
    QString vinText() const { return models::detail::orEmpty(m.vin); }
    QString modelText() const { return models::detail::orEmpty(m.model); }
    QString typeText() const { return models::detail::orEmpty(m.type); }
    QString poolNameText() const { return models::detail::orEmpty(m.poolName); }
    QString vehicleTypeNameText() const { return models::detail::orEmpty(m.vehicleTypeName); }
    QString generalStatusNameText() const { return models::detail::orEmpty(m.generalStatusName); }
    QString availabilityText() const { return models::detail::orEmpty(m.availability); }

    Fields m;
};

size_t qHash(const Vehicle &v, size_t seed = 0);
