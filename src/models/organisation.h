#pragma once

// The records of the organisation side: tenants, their units (nesting their sub-units), persons and
// teams.

#include "models/record_support.h"

#include <QObject>

#include <memory>

class Tenant {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString identifier READ identifierText CONSTANT)
    Q_PROPERTY(QString name READ nameText CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QString accountId READ accountIdText CONSTANT)
public:
    static constexpr const char *kRecordName = "Tenant";
    // Shown as the currency of a tenant that the service sent without one.
    static inline const QString kCurrencyPlaceholder = QStringLiteral("mockedTenant");

    struct Fields {
        QString id;
        std::optional<QString> identifier;
        std::optional<QString> name;
        // As the service gave it; absent when it gave none.
        std::optional<QString> currency;
        std::optional<QString> accountId;
    };
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> identifier;
        std::optional<QString> accountId;
        std::optional<QString> currency;
    };

    Tenant() = default;
    explicit Tenant(Fields fields) : m(std::move(fields)) {}

    static Tenant fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Tenant> listFromJson(simdjson::dom::element json);
    // Texts only, the body of a rename. The currency goes as the service gave it (null when it
    // gave none), never as the placeholder, so a rename does not set the tenant's currency.
    json::Object toMap() const;
    Tenant copyWith(const Changes &changes) const;

    const Fields &fields() const { return m; }
    const QString &id() const { return m.id; }
    const std::optional<QString> &identifier() const { return m.identifier; }
    const std::optional<QString> &name() const { return m.name; }
    // The placeholder when the service gave no currency.
    QString currency() const { return m.currency.value_or(kCurrencyPlaceholder); }
    const std::optional<QString> &receivedCurrency() const { return m.currency; }
    const std::optional<QString> &accountId() const { return m.accountId; }

    // Not over the currency.
    auto key() const { return std::tie(m.id, m.identifier, m.name, m.accountId); }
    bool operator==(const Tenant &other) const { return key() == other.key(); }

private:
    QString identifierText() const { return models::detail::orEmpty(m.identifier); }
    QString nameText() const { return models::detail::orEmpty(m.name); }
    QString accountIdText() const { return models::detail::orEmpty(m.accountId); }

    Fields m;
};

// A unit of a tenant's organisation tree, with its sub-units in the order of the answer.
class OrgUnit {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ nameText CONSTANT)
    Q_PROPERTY(QString parentOrgUnitId READ parentOrgUnitIdText CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(int childCount READ childCount CONSTANT)
public:
    static constexpr const char *kRecordName = "OrgUnit";
    // The id that a unit to be created carries.
    static inline const QString kNewId = QStringLiteral("00000000-0000-0000-0000-000000000000");

    // Units read since the last reset: every reading adds one, sub-units included, also a reading
    // that then fails. The unit list requests reset it; the hierarchy view sizes its tree by it.
    static inline int numberOfNodes = 0;

    struct Changes;

    OrgUnit() = default;
    OrgUnit(QString id, std::optional<QString> name, QString tenantId, std::optional<QString> parentOrgUnitId = {},
            std::vector<OrgUnit> children = {}, std::shared_ptr<const OrgUnit> parentOrgUnit = {})
        : m_id(std::move(id)), m_name(std::move(name)), m_parentOrgUnit(std::move(parentOrgUnit)),
          m_parentOrgUnitId(std::move(parentOrgUnitId)), m_tenantId(std::move(tenantId)),
          m_children(std::move(children))
    {
    }

    // Reads one unit. With `jsonChildren` (an array of {"Item": unit, "Children": [...]}
    // elements, as the tree answer nests them) the sub-units are read too, to any depth.
    static OrgUnit fromJson(simdjson::dom::element json, std::optional<simdjson::dom::element> jsonChildren,
                            models::detail::StringPool *pool = nullptr);
    static OrgUnit fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    // A flat list: every unit without sub-units.
    static std::vector<OrgUnit> listFromJson(simdjson::dom::element json);
    // The tree answer's list of {"Item", "Children"} elements ("TopLevelOrgUnits").
    static std::vector<OrgUnit> listFromTree(simdjson::dom::element json);

    // Texts, but an absent parent id as null; neither the parent record nor the sub-units.
    json::Object toMap() const;
    OrgUnit copyWith(const Changes &changes) const;

    // The unit's name; throws RecordError when it has none.
    QString toString() const;

    const QString &id() const { return m_id; }
    const std::optional<QString> &name() const { return m_name; }
    // Set only by callers that build a unit, never by the reader.
    const std::shared_ptr<const OrgUnit> &parentOrgUnit() const { return m_parentOrgUnit; }
    const std::optional<QString> &parentOrgUnitId() const { return m_parentOrgUnitId; }
    const QString &tenantId() const { return m_tenantId; }
    const std::vector<OrgUnit> &children() const { return m_children; }
    int childCount() const { return int(m_children.size()); }

    // Not over the parent record or the sub-units.
    auto key() const { return std::tie(m_id, m_name, m_parentOrgUnitId, m_tenantId); }
    bool operator==(const OrgUnit &other) const { return key() == other.key(); }

private:
    QString nameText() const { return models::detail::orEmpty(m_name); }
    QString parentOrgUnitIdText() const { return models::detail::orEmpty(m_parentOrgUnitId); }

    QString m_id;
    std::optional<QString> m_name;
    std::shared_ptr<const OrgUnit> m_parentOrgUnit;
    std::optional<QString> m_parentOrgUnitId;
    QString m_tenantId;
    std::vector<OrgUnit> m_children;
};

struct OrgUnit::Changes {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> parentOrgUnitId;
    std::shared_ptr<const OrgUnit> parentOrgUnit;
    std::optional<QString> tenantId;
    std::optional<std::vector<OrgUnit>> children;
};

class Person {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString firstName READ firstNameText CONSTANT)
    Q_PROPERTY(QString lastName READ lastNameText CONSTANT)
    Q_PROPERTY(QString email READ emailText CONSTANT)
    Q_PROPERTY(QString orgUnitId READ orgUnitId CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QString orgUnitName READ orgUnitNameText CONSTANT)
public:
    static constexpr const char *kRecordName = "Person";

    struct Fields {
        QString id;
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        std::optional<QString> email;
        QString orgUnitId;
        QString tenantId;
        std::optional<QString> orgUnitName;
        // When not given, the unit is made from the person's unit id, unit name and tenant.
        std::optional<OrgUnit> orgUnitDropdownValue;
    };

    Person() = default;
    explicit Person(Fields fields) : m(std::move(fields)) {}

    // "UserId" must be text when present; it is not kept.
    static Person fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Person> listFromJson(simdjson::dom::element json);
    // Texts only, absent ones as the empty text.
    json::Object toMap() const;

    const Fields &fields() const { return m; }
    const QString &id() const { return m.id; }
    const std::optional<QString> &firstName() const { return m.firstName; }
    const std::optional<QString> &lastName() const { return m.lastName; }
    const std::optional<QString> &email() const { return m.email; }
    const QString &orgUnitId() const { return m.orgUnitId; }
    const QString &tenantId() const { return m.tenantId; }
    const std::optional<QString> &orgUnitName() const { return m.orgUnitName; }
    // The person's unit as the unit dropdown lists it: no parent id, no sub-units.
    OrgUnit orgUnitDropdownValue() const;

    // Not over the dropdown unit.
    auto key() const
    {
        return std::tie(m.id, m.firstName, m.lastName, m.email, m.orgUnitId, m.tenantId, m.orgUnitName);
    }
    bool operator==(const Person &other) const { return key() == other.key(); }

private:
    QString firstNameText() const { return models::detail::orEmpty(m.firstName); }
    QString lastNameText() const { return models::detail::orEmpty(m.lastName); }
    QString emailText() const { return models::detail::orEmpty(m.email); }
    QString orgUnitNameText() const { return models::detail::orEmpty(m.orgUnitName); }

    Fields m;
};

// A team that vehicles are booked for. Compared by identity, so no operator==.
class Team {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
public:
    static constexpr const char *kRecordName = "Team";

    Team() = default;
    Team(QString id, QString name, QString description, QString tenantId)
        : m_id(std::move(id)), m_name(std::move(name)), m_description(std::move(description)),
          m_tenantId(std::move(tenantId))
    {
    }

    static Team fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Team> listFromJson(simdjson::dom::element json);
    json::Object toJson() const;

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    const QString &tenantId() const { return m_tenantId; }

private:
    QString m_id, m_name, m_description, m_tenantId;
};

size_t qHash(const Tenant &r, size_t seed = 0);
size_t qHash(const OrgUnit &r, size_t seed = 0);
size_t qHash(const Person &r, size_t seed = 0);
