#pragma once

#include "models/case_record.h"
#include "models/mileage_report.h"
#include "models/vehicle.h"
#include "models/vehicle_assignment.h"
#include "util/off_thread.h"

#include <QMetaType>

#include <memory>
#include <vector>

// Whole answers as shared, unchanging lists: a state holder publishes them and the views read
// them without copying a hundred thousand records. QML passes them on as opaque values.
using VehicleList = std::shared_ptr<const std::vector<Vehicle>>;
using VehicleAssignmentList = std::shared_ptr<const std::vector<VehicleAssignment>>;
using CaseList = std::shared_ptr<const std::vector<Case>>;
using MileageReportList = std::shared_ptr<const std::vector<MileageReport>>;

// A list large enough to take noticeable time to free is freed off the window's thread.
template <typename T> std::shared_ptr<const std::vector<T>> shareList(std::vector<T> list)
{
    constexpr size_t kFreedOffThread = 2000;
    if (list.size() < kFreedOffThread)
        return std::make_shared<const std::vector<T>>(std::move(list));
    return std::shared_ptr<const std::vector<T>>(new std::vector<T>(std::move(list)), DeleteOffThread{});
}

Q_DECLARE_METATYPE(VehicleList)
Q_DECLARE_METATYPE(VehicleAssignmentList)
Q_DECLARE_METATYPE(CaseList)
Q_DECLARE_METATYPE(MileageReportList)
