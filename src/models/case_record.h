/*
 * Holds cases and their user-defined types as value records that both C++ and QML can read. A
 * record is filled from a JSON element by fromJson, or from a list by listFromJson, and has no
 * setters: copyWith returns an edited copy and toJson writes a record out. C++ callers use the
 * public getters, which keep absent values as empty optionals. QML goes through the properties,
 * whose private readers turn those optionals into plain texts or variants and the times into
 * QDateTime.
 */
#pragma once

#include "models/record_support.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

// A case: work on a vehicle of a user-defined case type, with a start, an expected end and an end.
class Case {
    // A gadget is copied by value and has no signals, so the properties are CONSTANT: a changed
    // case reaches QML as a new value, not as a notification on the old one.
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantIdText CONSTANT)
    Q_PROPERTY(QString name READ nameText CONSTANT)
    Q_PROPERTY(QString vehicleId READ vehicleIdText CONSTANT)
    Q_PROPERTY(QString vehicleName READ vehicleNameText CONSTANT)
    Q_PROPERTY(qint64 caseTypeId READ caseTypeId CONSTANT)
    Q_PROPERTY(QString caseTypeName READ caseTypeNameText CONSTANT)
    Q_PROPERTY(QVariant enclosingCaseId READ enclosingCaseIdVariant CONSTANT)
    Q_PROPERTY(QString enclosingCaseName READ enclosingCaseNameText CONSTANT)
    Q_PROPERTY(QVariant mileage READ mileageVariant CONSTANT)
    Q_PROPERTY(QString mileageUnit READ mileageUnitText CONSTANT)
    Q_PROPERTY(QDateTime startTime READ startDateTime CONSTANT)
    Q_PROPERTY(QDateTime expectedEndTime READ expectedEndDateTime CONSTANT)
    Q_PROPERTY(QDateTime endTime READ endDateTime CONSTANT)
    Q_PROPERTY(QVariant caseStatusId READ caseStatusIdVariant CONSTANT)
    Q_PROPERTY(QString comment READ commentText CONSTANT)
    Q_PROPERTY(QString detailedDescription READ detailedDescriptionText CONSTANT)
    Q_PROPERTY(QString assigneeId READ assigneeIdText CONSTANT)
    Q_PROPERTY(QVariant assigneeType READ assigneeTypeVariant CONSTANT)
    Q_PROPERTY(QString assigneeName READ assigneeNameText CONSTANT)
public:
    static constexpr const char *kRecordName = "Case";

    // The order of these members matters, since fromJson fills them with designated initialisers.
    // A new field also has to be added to key(), or two cases that differ only in it would compare
    // equal, and to toJson if it is to be written.
    struct Fields {
        qint64 id = 0;
        std::optional<QString> tenantId;
        std::optional<QString> name;
        std::optional<QString> vehicleId;
        std::optional<QString> vehicleName;
        qint64 caseTypeId = 0;
        std::optional<QString> caseTypeName;
        std::optional<qint64> enclosingCaseId;
        std::optional<QString> enclosingCaseName;
        std::optional<qint64> mileage;
        std::optional<QString> mileageUnit;
        // The three times have no absent state. In a default-constructed case each is 1970-01-01
        // 00:00:00 without the UTC flag.
        CivilDateTime startTime;
        CivilDateTime expectedEndTime;
        CivilDateTime endTime;
        // Empty and 0 are different values here and in comparisons, although toJson writes both as
        // 0.
        std::optional<qint64> caseStatusId;
        std::optional<QString> comment;
        std::optional<QString> detailedDescription;
        std::optional<QString> assigneeId;
        std::optional<qint64> assigneeType;
        std::optional<QString> assigneeName;
    };
    // What the case dialog changes; every other field is kept.
    struct Changes {
        // An unset member means "keep", not "make null". An optional text can therefore be
        // replaced by an empty one through Changes, but not set back to absent.
        std::optional<QString> name;
        std::optional<QString> vehicleId;
        std::optional<QString> assigneeId;
        std::optional<QString> description; // the detailed description
        std::optional<QString> comment;
        // These carry a time of day as well and replace startTime, endTime and expectedEndTime.
        // The end stands before the expected end here, the other way round than in Fields, which
        // matters when initialising by position.
        std::optional<CivilDateTime> startDate;
        std::optional<CivilDateTime> endDate;
        std::optional<CivilDateTime> expectedEndDate;
        // Changing the type, vehicle or assignee id leaves the matching name in the record as it
        // was, because Changes has no member for those names.
        std::optional<qint64> caseTypeId;
        std::optional<qint64> mileage;
        std::optional<QString> mileageUnit;
    };

    Case() = default;
    // Takes the fields by value and moves them in, so a caller that passes a temporary or uses
    // std::move avoids copying the texts.
    explicit Case(Fields fields) : m(std::move(fields)) {}

    // The element points into storage owned by its json::Document, which has to stay alive during
    // the call. The pool may be left out.
    static Case fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<Case> listFromJson(simdjson::dom::element json);
    // Typed values; absent texts and ids as null, but an absent status or assignee type as 0.
    json::Object toJson() const;
    Case copyWith(const Changes &changes) const;

    // This and the other getters returning a reference refer into the record. Don't keep such a
    // reference from a temporary, for instance from the result of copyWith; copy the value
    // instead.
    const Fields &fields() const { return m; }
    qint64 id() const { return m.id; }
    const std::optional<QString> &tenantId() const { return m.tenantId; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &vehicleId() const { return m.vehicleId; }
    const std::optional<QString> &vehicleName() const { return m.vehicleName; }
    qint64 caseTypeId() const { return m.caseTypeId; }
    const std::optional<QString> &caseTypeName() const { return m.caseTypeName; }
    std::optional<qint64> enclosingCaseId() const { return m.enclosingCaseId; }
    const std::optional<QString> &enclosingCaseName() const { return m.enclosingCaseName; }
    std::optional<qint64> mileage() const { return m.mileage; }
    const std::optional<QString> &mileageUnit() const { return m.mileageUnit; }
    const CivilDateTime &startTime() const { return m.startTime; }
    const CivilDateTime &expectedEndTime() const { return m.expectedEndTime; }
    const CivilDateTime &endTime() const { return m.endTime; }
    std::optional<qint64> caseStatusId() const { return m.caseStatusId; }
    const std::optional<QString> &comment() const { return m.comment; }
    const std::optional<QString> &detailedDescription() const { return m.detailedDescription; }
    const std::optional<QString> &assigneeId() const { return m.assigneeId; }
    std::optional<qint64> assigneeType() const { return m.assigneeType; }
    const std::optional<QString> &assigneeName() const { return m.assigneeName; }

    // Cases compare over all their fields, so that a reloaded list with a changed case is never
    // taken for the old one.
    auto key() const
    {
        // The tuple holds references, not copies, so it is cheap to build but valid only while the
        // case lives. Equality and qHash both rest on it, which keeps them in step.
        return std::tie(m.id, m.tenantId, m.name, m.vehicleId, m.vehicleName, m.caseTypeId, m.caseTypeName,
                        m.enclosingCaseId, m.enclosingCaseName, m.mileage, m.mileageUnit, m.startTime,
                        m.expectedEndTime, m.endTime, m.caseStatusId, m.comment, m.detailedDescription,
                        m.assigneeId, m.assigneeType, m.assigneeName);
    }
    // An absent comment and an empty one are unequal, and so are 08:00 and 08:00Z, because the UTC
    // flag is part of a time's comparison.
    bool operator==(const Case &other) const { return key() == other.key(); }

private:
    // The text properties are plain QStrings, which have no absent state of their own, so QML
    // can't rely on them to tell a missing text from an empty one. C++ code that needs the
    // difference uses the public getter.
    QString tenantIdText() const { return models::detail::orEmpty(m.tenantId); }
    QString nameText() const { return models::detail::orEmpty(m.name); }
    QString vehicleIdText() const { return models::detail::orEmpty(m.vehicleId); }
    QString vehicleNameText() const { return models::detail::orEmpty(m.vehicleName); }
    QString caseTypeNameText() const { return models::detail::orEmpty(m.caseTypeName); }
    // The property is a QVariant and not a qint64, which leaves room for "no enclosing case"
    // beside a real number.
    QVariant enclosingCaseIdVariant() const { return models::detail::toVariant(m.enclosingCaseId); }
    QString enclosingCaseNameText() const { return models::detail::orEmpty(m.enclosingCaseName); }
    QVariant mileageVariant() const { return models::detail::toVariant(m.mileage); }
    QString mileageUnitText() const { return models::detail::orEmpty(m.mileageUnit); }
    // Shows the time as written and drops the UTC flag: 08:00Z becomes 08:00 local time. The
    // result is for display, not an instant to calculate with. Passed back through
    // CivilDateTime::fromQDateTime it would give 08:00 without the "Z".
    QDateTime startDateTime() const { return m.startTime.toShownDateTime(); }
    QDateTime expectedEndDateTime() const { return m.expectedEndTime.toShownDateTime(); }
    QDateTime endDateTime() const { return m.endTime.toShownDateTime(); }
    QVariant caseStatusIdVariant() const { return models::detail::toVariant(m.caseStatusId); }
    QString commentText() const { return models::detail::orEmpty(m.comment); }
    QString detailedDescriptionText() const { return models::detail::orEmpty(m.detailedDescription); }
    QString assigneeIdText() const { return models::detail::orEmpty(m.assigneeId); }
    QVariant assigneeTypeVariant() const { return models::detail::toVariant(m.assigneeType); }
    QString assigneeNameText() const { return models::detail::orEmpty(m.assigneeName); }

    Fields m;
};

// Declared beside Case in the same namespace, so that QHash and QSet find it by argument-dependent
// lookup.
size_t qHash(const Case &c, size_t seed = 0);

// A user-defined kind of case, possibly causing an availability of the vehicle. Compared by
// identity, so no operator==.
class CaseType {
    // Unlike in Case, name and tenant are plain texts here; only the availability can be absent.
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QVariant causesAvailabilityId READ causesAvailabilityIdVariant CONSTANT)
    Q_PROPERTY(QString causesAvailability READ causesAvailabilityText CONSTANT)
public:
    static constexpr const char *kRecordName = "CaseType";
    struct Changes {
        std::optional<QString> name;
        // The id and the text of the availability are changed independently. Setting one keeps the
        // other's old value, so a caller switching to another availability sets both.
        std::optional<qint64> causesAvailabilityId;
        std::optional<QString> causesAvailability;
    };

    CaseType() = default;
    // Leaving out the last two arguments gives a type that causes no availability. Name and tenant
    // are adjacent texts, so the compiler won't notice if they are swapped.
    CaseType(qint64 id, QString name, QString tenantId, std::optional<qint64> causesAvailabilityId = {},
             std::optional<QString> causesAvailability = {})
        : m_id(id), m_name(std::move(name)), m_tenantId(std::move(tenantId)),
          m_causesAvailabilityId(causesAvailabilityId), m_causesAvailability(std::move(causesAvailability))
    {
    }

    static CaseType fromJson(simdjson::dom::element json, models::detail::StringPool *pool = nullptr);
    static std::vector<CaseType> listFromJson(simdjson::dom::element json);
    // An absent availability goes as the number 0, under both keys (the service takes it so).
    json::Object toJson() const;
    CaseType copyWith(const Changes &changes) const;

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &tenantId() const { return m_tenantId; }
    std::optional<qint64> causesAvailabilityId() const { return m_causesAvailabilityId; }
    const std::optional<QString> &causesAvailability() const { return m_causesAvailability; }

private:
    QVariant causesAvailabilityIdVariant() const { return models::detail::toVariant(m_causesAvailabilityId); }
    QString causesAvailabilityText() const { return models::detail::orEmpty(m_causesAvailability); }

    // A default-constructed type has id 0 and empty texts until a real one is assigned over it.
    qint64 m_id = 0;
    QString m_name, m_tenantId;
    // Absent is kept apart from 0 in memory; the two become the same number only in toJson.
    std::optional<qint64> m_causesAvailabilityId;
    std::optional<QString> m_causesAvailability;
};
