#include "ui/widgets/gantt_chart_input.h"

#include "models/record_lists.h"

#include <QVariantMap>

#include <optional>

namespace gantt {

namespace {

QString textOf(const QVariantMap &map, const char *key) { return map.value(QLatin1String(key)).toString(); }

CivilDateTime timeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return CivilDateTime::fromQDateTime(value.toDateTime());
    return CivilDateTime::parse(value.toString()).value_or(CivilDateTime());
}

std::optional<QString> optionalText(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QLatin1String(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

std::vector<Assignment> assignmentsFrom(const QVariant &value)
{
    if (value.canConvert<VehicleAssignmentList>() && value.metaType() == QMetaType::fromType<VehicleAssignmentList>()) {
        const VehicleAssignmentList list = value.value<VehicleAssignmentList>();
        std::vector<Assignment> out;
        if (!list)
            return out;
        out.reserve(list->size());
        for (const VehicleAssignment &entry : *list)
            out.push_back(Assignment(entry.id(), entry.assigneeName().value_or(QString()), entry.vehicleId(),
                                     entry.fromTime(), entry.toTime()));
        return out;
    }
    std::vector<Assignment> out;
    for (const QVariant &v : value.toList()) {
        if (v.metaType() == QMetaType::fromType<Assignment>()) {
            out.push_back(v.value<Assignment>());
            continue;
        }
        const QVariantMap m = v.toMap();
        out.push_back(Assignment(m.value(QStringLiteral("id")).toLongLong(), textOf(m, "label"), textOf(m, "resourceId"),
                                 timeOf(m.value(QStringLiteral("start"))), timeOf(m.value(QStringLiteral("end")))));
    }
    return out;
}

std::vector<Case> casesFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<CaseList>()) {
        const CaseList list = value.value<CaseList>();
        return list ? *list : std::vector<Case>{};
    }
    std::vector<Case> out;
    for (const QVariant &v : value.toList()) {
        if (v.metaType() == QMetaType::fromType<Case>()) {
            out.push_back(v.value<Case>());
            continue;
        }
        const QVariantMap m = v.toMap();
        Case::Fields f;
        f.id = m.value(QStringLiteral("id")).toLongLong();
        f.name = optionalText(m, "name");
        f.vehicleId = optionalText(m, "vehicleId");
        f.comment = optionalText(m, "comment");
        f.startTime = timeOf(m.value(QStringLiteral("startTime")));
        f.expectedEndTime = timeOf(m.value(QStringLiteral("expectedEndTime")));
        f.endTime = timeOf(m.value(QStringLiteral("endTime")));
        out.push_back(Case(std::move(f)));
    }
    return out;
}

std::vector<MileageReport> reportsFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<MileageReportList>()) {
        const MileageReportList list = value.value<MileageReportList>();
        return list ? *list : std::vector<MileageReport>{};
    }
    std::vector<MileageReport> out;
    for (const QVariant &v : value.toList()) {
        if (v.metaType() == QMetaType::fromType<MileageReport>()) {
            out.push_back(v.value<MileageReport>());
            continue;
        }
        const QVariantMap m = v.toMap();
        MileageReport::Fields f;
        f.id = m.value(QStringLiteral("id")).toLongLong();
        f.vehicleId = textOf(m, "vehicleId");
        f.time = timeOf(m.value(QStringLiteral("time")));
        f.measuringUnit = textOf(m, "measuringUnit");
        f.value = m.value(QStringLiteral("value")).toDouble();
        f.comment = textOf(m, "comment");
        out.push_back(MileageReport(std::move(f)));
    }
    return out;
}

} // namespace gantt
