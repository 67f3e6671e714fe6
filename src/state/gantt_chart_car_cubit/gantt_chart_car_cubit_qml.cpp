// The planning holder's changes as the planning dialogs start them: plain values from QML in,
// a request out that answers when the change is over.
#include "state/gantt_chart_car_cubit/gantt_chart_car_cubit.h"

#include <cmath>

namespace {

// A JS date as the local date and time it shows; the dialogs never convert zones.
CivilDateTime civilOf(const QDateTime &value)
{
    // toLocalTime keeps the instant and changes only the zone it is told in, so the fields taken
    // are the ones on the user's clock: 06:00 UTC on a machine two hours ahead becomes 08:00.
    return CivilDateTime::fromQDateTime(value.toLocalTime());
}

// For values taken out of a QVariantMap. A missing key gives an invalid QVariant and so an invalid
// QDateTime; nothing here stops it, it goes on to the conversion above.
CivilDateTime civilOf(const QVariant &value)
{
    return civilOf(value.toDateTime());
}

// A dialog shows a record's time as it was written (08:00 for 08:00Z). When the dialog hands
// back what it showed, the record's own time goes back as read, its "Z" and microseconds
// included; any other time is the local time picked in the dialog.
CivilDateTime keptOrPicked(const CivilDateTime &original, const QVariant &value)
{
    const CivilDateTime picked = civilOf(value);
    // The record's time as a dialog can hand it back: no zone mark, and cut to whole milliseconds
    // because a JS date holds nothing finer. The last argument is in microseconds, so
    // 08:00:00.123456Z becomes 08:00:00.123000.
    const CivilDateTime shown(original.year(), original.month(), original.day(), original.hour(), original.minute(),
                              original.second(), original.millisecond() * 1000);
    // The comparison is with the shown form, since the original's extra digits would make an
    // untouched time look changed. Picking 09:00 and then 08:00 again also ends with the original;
    // staying on 09:00 sends a plain local time.
    return picked == shown ? original : picked;
}

// null and undefined are no text.
std::optional<QString> optText(const QVariant &value)
{
    // The first test catches undefined and missing map keys, the second a JS null. Text that is
    // empty but not null is still a value and passes on.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// QML may hand a number over as an int or a double, so it is read as a double and rounded, halves
// away from zero: 12.5 gives 13. Text that is no number reads as 0, not as none.
std::optional<qint64> optWhole(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble();
    // Must come before the rounding: NaN and infinity have no whole value, and llround gives no
    // defined result for them.
    if (!std::isfinite(number))
        return std::nullopt;
    return qint64(std::llround(number));
}

} // namespace

// The variant has to hold a Vehicle: value() doesn't fail on anything else but gives a
// default-constructed one, whose id would then be booked.
ChangeRequest *GanttChartCarCubit::startCreateVehicleCalendarEntry(const QVariant &vehicle, const QString &teamId,
                                                                   const QString &teamName, const QDateTime &fromTime,
                                                                   const QDateTime &toTime)
{
    const Vehicle bookedVehicle = vehicle.value<Vehicle>();
    VehicleAssignment::Fields fields;
    fields.vehicleId = bookedVehicle.id();
    fields.fromTime = civilOf(fromTime);
    fields.toTime = civilOf(toTime);
    fields.description = QString();
    fields.assignedToId = teamId;
    fields.assigneeType = 2; // a team
    fields.id = 0;
    fields.vehicleName = bookedVehicle.displayName().value_or(QString());
    fields.assigneeName = teamName;
    // The entry is handed over by value, so the coroutine keeps its own copy after this function
    // has returned. A QCoro task starts running when called, so the change may be under way before
    // track receives it.
    return holders::track(createVehicleCalendarEntry(VehicleAssignment(std::move(fields))),
                          source("createVehicleCalendarEntry"));
}

ChangeRequest *GanttChartCarCubit::startUpdateVehicleCalendarEntry(const QVariant &entry, const QString &vehicleId,
                                                                   const QString &teamId, const QDateTime &fromTime,
                                                                   const QDateTime &toTime)
{
    const VehicleAssignment original = entry.value<VehicleAssignment>();
    VehicleAssignment::Changes changes;
    // Each end is compared with its own original, so dragging only the end of an entry still sends
    // the start exactly as it was read.
    changes.fromTime = keptOrPicked(original.fromTime(), fromTime);
    changes.toTime = keptOrPicked(original.toTime(), toTime);
    changes.vehicleId = vehicleId;
    changes.assignedToId = teamId;
    const VehicleAssignment changed = original.copyWith(changes);
    return holders::track(updateVehicleCalendarEntry(changed), source("updateVehicleCalendarEntry"));
}

ChangeRequest *GanttChartCarCubit::startDeleteVehicleCalendarEntry(qint64 id)
{
    return holders::track(deleteVehicleCalendarEntry(id), source("deleteVehicleCalendarEntry"));
}

// Wraps the typed result for QML, which can't look into a std::optional: an entry becomes a
// QVariant holding it, and no entry an invalid QVariant, which QML sees as undefined.
QCoro::Task<QVariant> GanttChartCarCubit::loadEntryValue(qint64 id)
{
    const std::optional<VehicleAssignment> entry = co_await loadVehicleCalendarItem(id);
    QVariant value = entry ? QVariant::fromValue(*entry) : QVariant();
    co_return value;
}

QCoro::QmlTask GanttChartCarCubit::startLoadVehicleCalendarItem(qint64 id)
{
    return loadEntryValue(id);
}

ChangeRequest *GanttChartCarCubit::startCreateCase(const QVariantMap &values)
{
    NewCase fields;
    fields.assigneeId = optText(values.value(QStringLiteral("assigneeId")));
    // The case type is the one number here that can't be left out of NewCase, so null, a missing
    // key or NaN ends as 0.
    fields.caseTypeId = optWhole(values.value(QStringLiteral("caseTypeId"))).value_or(0);
    fields.comment = optText(values.value(QStringLiteral("comment")));
    fields.description = optText(values.value(QStringLiteral("description")));
    fields.endDate = civilOf(values.value(QStringLiteral("endDate")));
    fields.expectedEndDate = civilOf(values.value(QStringLiteral("expectedEndDate")));
    // A case counts mileage in whole units, so 1200.6 is stored as 1201; a mileage report keeps
    // its fraction.
    fields.mileage = optWhole(values.value(QStringLiteral("mileage")));
    fields.mileageUnit = optText(values.value(QStringLiteral("mileageUnit")));
    fields.name = optText(values.value(QStringLiteral("name")));
    fields.startDate = civilOf(values.value(QStringLiteral("startDate")));
    fields.vehicleId = optText(values.value(QStringLiteral("vehicleId")));
    return holders::track(createCase(std::move(fields)), source("createCase"));
}

// Every field is read from the map, whether the user touched it or not, so the dialog has to pass
// all keys. Only the three times are checked against the loaded record here.
ChangeRequest *GanttChartCarCubit::startUpdateCase(const QVariant &loadedCase, const QVariantMap &values)
{
    const Case original = loadedCase.value<Case>();
    Case::Changes changes;
    changes.name = optText(values.value(QStringLiteral("name")));
    changes.vehicleId = optText(values.value(QStringLiteral("vehicleId")));
    changes.assigneeId = optText(values.value(QStringLiteral("assigneeId")));
    changes.description = optText(values.value(QStringLiteral("description")));
    changes.comment = optText(values.value(QStringLiteral("comment")));
    changes.startDate = keptOrPicked(original.startTime(), values.value(QStringLiteral("startDate")));
    changes.endDate = keptOrPicked(original.endTime(), values.value(QStringLiteral("endDate")));
    changes.expectedEndDate = keptOrPicked(original.expectedEndTime(), values.value(QStringLiteral("expectedEndDate")));
    // Stays optional, unlike in startCreateCase: a missing type is handed to copyWith as none and
    // not as 0.
    changes.caseTypeId = optWhole(values.value(QStringLiteral("caseTypeId")));
    changes.mileage = optWhole(values.value(QStringLiteral("mileage")));
    changes.mileageUnit = optText(values.value(QStringLiteral("mileageUnit")));
    const Case changed = original.copyWith(changes);
    return holders::track(updateCase(changed), source("updateCase"));
}

ChangeRequest *GanttChartCarCubit::startDeleteCase(qint64 id)
{
    return holders::track(deleteCase(id), source("deleteCase"));
}

// These fields aren't optional, so plain conversions do: a missing text becomes an empty string
// and a missing mileage 0, while 1200.5 stays 1200.5.
ChangeRequest *GanttChartCarCubit::startCreateMileageReport(const QVariantMap &values)
{
    NewMileageReport fields;
    fields.comment = values.value(QStringLiteral("comment")).toString();
    fields.date = civilOf(values.value(QStringLiteral("date")));
    fields.measuringUnit = values.value(QStringLiteral("measuringUnit")).toString();
    fields.mileage = values.value(QStringLiteral("mileage")).toDouble();
    fields.vehicleId = values.value(QStringLiteral("vehicleId")).toString();
    return holders::track(createMileageReport(std::move(fields)), source("createMileageReport"));
}

ChangeRequest *GanttChartCarCubit::startUpdateMileageReport(const QVariant &report, const QVariantMap &values)
{
    const MileageReport original = report.value<MileageReport>();
    MileageReport::Changes changes;
    changes.comment = values.value(QStringLiteral("comment")).toString();
    // The date is the only value weighed against the record; the other four are set from the map
    // as they come, empty or 0 when their key is missing.
    changes.date = keptOrPicked(original.time(), values.value(QStringLiteral("date")));
    changes.measuringUnit = values.value(QStringLiteral("measuringUnit")).toString();
    changes.mileage = values.value(QStringLiteral("mileage")).toDouble();
    changes.vehicleId = values.value(QStringLiteral("vehicleId")).toString();
    const MileageReport changed = original.copyWith(changes);
    return holders::track(updateMileageReport(changed), source("updateMileageReport"));
}

ChangeRequest *GanttChartCarCubit::startDeleteMileageReport(qint64 id)
{
    return holders::track(deleteMileageReport(id), source("deleteMileageReport"));
}

// Searches the list of the current state, not the last full load, so a vehicle that a search or
// filter left out isn't found. The result is a copy and stays usable after the state changes.
QVariant GanttChartCarCubit::vehicleById(const QString &id) const
{
    if (const auto *loaded = as<GanttChartCarLoaded>()) {
        for (const Vehicle &vehicle : *loaded->vehicles) {
            if (vehicle.id() == id)
                return QVariant::fromValue(vehicle);
        }
    }
    // Reached both when the state isn't the loaded one and when no id matches; the caller can't
    // tell the two apart.
    return {};
}
