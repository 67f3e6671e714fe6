/*
 * Defines small value records without setters: a record is built by a constructor or fromJson,
 * read through its getters, and varied by handing copyWith a Changes value that names the fields
 * to replace. The Q_PROPERTY entries expose the same getters, so code and property bindings see
 * the same values. The four lookup types compare by key(), a tuple over their stored fields, and
 * have a matching qHash; VehicleStat has neither and cannot serve as a key in a QHash.
 */
#pragma once

// The named lookup records that classify a vehicle, and the vehicle statistics row.

#include "models/record_support.h"

#include <QObject>

class VehicleType {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
public:
    static constexpr const char *kRecordName = "VehicleType";
    // An unset optional is distinct from one holding 0 or an empty text, so a caller can ask for
    // those values explicitly instead of leaving the field out.
    struct Changes {
        std::optional<qint64> id;
        std::optional<QString> name;
        std::optional<QString> tenantId;
    };

    // Leaves id 0 and both texts null. QString treats null and empty texts as equal, so this
    // record also equals one built from 0 and two empty texts.
    VehicleType() = default;
    VehicleType(qint64 id, QString name, QString tenantId)
        : m_id(id), m_name(std::move(name)), m_tenantId(std::move(tenantId)) {}

    // The pool may be left out, so a single record can be read without setting one up.
    static VehicleType fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<VehicleType> listFromJson(simdjson::dom::element json);
    // Texts only: the id goes as its decimal text.
    json::Object toMap() const;
    VehicleType copyWith(const Changes &changes) const;

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &tenantId() const { return m_tenantId; }

    // The tuple holds references to the members, so it must not outlive the record; keeping the
    // key of a temporary leaves it dangling. All three fields count: (3, "Van", "t1") and (3,
    // "Van", "t2") are different types.
    auto key() const { return std::tie(m_id, m_name, m_tenantId); }
    bool operator==(const VehicleType &other) const { return key() == other.key(); }

private:
    // The initializer is needed because the defaulted constructor would otherwise leave the
    // integer indeterminate.
    qint64 m_id = 0;
    QString m_name, m_tenantId;
};

class Pool {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
public:
    static constexpr const char *kRecordName = "Pool";
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> tenantId;
    };

    Pool() = default;
    // All three parameters are QStrings, so the compiler cannot tell a swapped id, name or tenant;
    // callers must keep the order.
    Pool(QString id, QString name, QString tenantId)
        : m_id(std::move(id)), m_name(std::move(name)), m_tenantId(std::move(tenantId)) {}

    static Pool fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Pool> listFromJson(simdjson::dom::element json);
    json::Object toMap() const;
    Pool copyWith(const Changes &changes) const;

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &tenantId() const { return m_tenantId; }

    // The id is text here, unlike the integer ids of the other lookups, so "7" and "07" name
    // different pools.
    auto key() const { return std::tie(m_id, m_name, m_tenantId); }
    bool operator==(const Pool &other) const { return key() == other.key(); }

private:
    QString m_id, m_name, m_tenantId;
};

class GeneralStatus {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    static constexpr const char *kRecordName = "GeneralStatus";
    struct Changes {
        std::optional<qint64> id;
        std::optional<QString> name;
    };

    GeneralStatus() = default;
    GeneralStatus(qint64 id, QString name) : m_id(id), m_name(std::move(name)) {}

    // General statuses are only ever read: the service has no call that takes one.
    static GeneralStatus fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<GeneralStatus> listFromJson(simdjson::dom::element json);
    GeneralStatus copyWith(const Changes &changes) const;

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }

    // The name counts as well as the id: (1, "Free") and (1, "Busy") are unequal. Code that wants
    // to match by id alone must compare id() itself.
    auto key() const { return std::tie(m_id, m_name); }
    bool operator==(const GeneralStatus &other) const { return key() == other.key(); }

private:
    qint64 m_id = 0;
    QString m_name;
};

class Availability {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    static constexpr const char *kRecordName = "Availability";
    struct Changes {
        std::optional<qint64> id;
        std::optional<QString> name;
    };

    Availability() = default;
    Availability(qint64 id, QString name) : m_id(id), m_name(std::move(name)) {}

    static Availability fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Availability> listFromJson(simdjson::dom::element json);
    // Texts only: the id goes as its decimal text.
    json::Object toMap() const;
    Availability copyWith(const Changes &changes) const;

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }

    auto key() const { return std::tie(m_id, m_name); }
    bool operator==(const Availability &other) const { return key() == other.key(); }

private:
    qint64 m_id = 0;
    QString m_name;
};

// One row of the vehicle statistics: how many vehicles have this availability and general status.
// Compared by identity, so no operator==.
class VehicleStat {
    Q_GADGET
    Q_PROPERTY(QString availability READ availability CONSTANT)
    Q_PROPERTY(QString generalStatus READ generalStatus CONSTANT)
    Q_PROPERTY(qint64 count READ count CONSTANT)
public:
    static constexpr const char *kRecordName = "VehicleStat";

    VehicleStat() = default;
    VehicleStat(QString availability, QString generalStatus, qint64 count)
        : m_availability(std::move(availability)), m_generalStatus(std::move(generalStatus)), m_count(count) {}

    static VehicleStat fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    // Rows stay in a vector and have no equality, so finding one means comparing its availability
    // and status texts.
    static std::vector<VehicleStat> listFromJson(simdjson::dom::element json);
    json::Object toJson() const;

    const QString &availability() const { return m_availability; }
    const QString &generalStatus() const { return m_generalStatus; }
    qint64 count() const { return m_count; }

private:
    QString m_availability, m_generalStatus;
    qint64 m_count = 0;
};

// Equal records must hash equally, or QHash and QSet lose entries. A field taken out of key() must
// therefore leave the hash too. The overloads stand in the namespace of their types, where Qt's
// containers find them by argument-dependent lookup.
size_t qHash(const VehicleType &r, size_t seed = 0);
size_t qHash(const Pool &r, size_t seed = 0);
size_t qHash(const GeneralStatus &r, size_t seed = 0);
size_t qHash(const Availability &r, size_t seed = 0);
