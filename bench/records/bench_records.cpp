// Decodes a {"Data": [...]} answer of 10,000 vehicles and one of 100,000 calendar entries into
// records and prints the time as a ratio to simdjson's bare parse of the same bytes, both
// measured in this process (absolute times move between processes on shared machines).

#include "models/record_reader.h"
#include "models/vehicle.h"
#include "models/vehicle_assignment.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray guid(QRandomGenerator &rng)
{
    return QByteArray::number(rng.generate64(), 16).rightJustified(16, '0').insert(8, '-').insert(13, '-')
        + "-" + QByteArray::number(rng.generate(), 16).rightJustified(8, '0') + "-0000-0000";
}

// Ids are GUIDs; names and lookups repeat as they do in a real fleet.
QByteArray vehiclesAnswer(int count)
{
    QRandomGenerator rng(7);
    std::vector<QByteArray> pools;
    for (int i = 0; i < 20; ++i)
        pools.push_back(guid(rng));
    const QByteArray tenant = guid(rng);
    const char *models[] = {"Sprinter", "Transit", "Crafter", "Vito", "Caddy", "ID.Buzz", "Master", "Ducato"};
    const char *types[] = {"Van", "Car", "Truck", "Trailer"};
    const char *statuses[] = {"Active", "Inactive", "Sold"};
    const char *availabilities[] = {"Available", "In repair", "Booked", "Out of service"};
    QByteArray out = "{\"Data\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        const int pool = int(rng.bounded(20)), type = int(rng.bounded(4)), status = int(rng.bounded(3)),
                  availability = int(rng.bounded(4));
        out += "{\"Id\":\"" + guid(rng) + "\",\"DisplayName\":\"Vehicle " + QByteArray::number(i)
            + "\",\"LicencePlate\":\"M-VT " + QByteArray::number(1000 + i) + "\",\"VIN\":\"WDB906633"
            + QByteArray::number(10000000 + i) + "\",\"Model\":\"" + models[i % 8] + "\",\"Type\":\"" + types[type]
            + "\",\"TenantId\":\"" + tenant + "\",\"PoolId\":\"" + pools[pool] + "\",\"VehicleTypeId\":"
            + QByteArray::number(type + 1) + ",\"GeneralStatusId\":" + QByteArray::number(status + 1)
            + ",\"AvailabilityId\":" + QByteArray::number(availability + 1) + ",\"PoolName\":\"Pool "
            + QByteArray::number(pool) + "\",\"VehicleTypeName\":\"" + types[type] + "\",\"GeneralStatusName\":\""
            + statuses[status] + "\",\"Availability\":\"" + availabilities[availability] + "\"}";
    }
    return out + "]}";
}

// Bookings of 2,000 vehicles for 50 teams over a year; each description is different.
QByteArray calendarAnswer(int count)
{
    QRandomGenerator rng(11);
    const QByteArray tenant = guid(rng);
    std::vector<QByteArray> vehicles, teams;
    for (int i = 0; i < 2000; ++i)
        vehicles.push_back(guid(rng));
    for (int i = 0; i < 50; ++i)
        teams.push_back(guid(rng));
    QByteArray out = "{\"Data\":[";
    char from[32], to[32];
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        const int v = int(rng.bounded(2000)), t = int(rng.bounded(50));
        const int month = 1 + int(rng.bounded(12)), day = 1 + int(rng.bounded(28)), hour = int(rng.bounded(12));
        std::snprintf(from, sizeof from, "2026-%02d-%02dT%02d:00:00", month, day, hour);
        std::snprintf(to, sizeof to, "2026-%02d-%02dT%02d:30:00", month, day, hour + 1 + int(rng.bounded(10)));
        out += "{\"TenantId\":\"" + tenant + "\",\"VehicleId\":\"" + vehicles[v] + "\",\"FromTime\":\"" + from
            + "\",\"ToTime\":\"" + to + "\",\"Description\":\"Tour " + QByteArray::number(i) + " to site "
            + QByteArray::number(rng.bounded(500)) + "\",\"AssignedToId\":\"" + teams[t]
            + "\",\"AssigneeType\":2,\"Id\":" + QByteArray::number(100000 + i) + ",\"VehicleName\":\"Vehicle "
            + QByteArray::number(v) + "\",\"AssigneeName\":\"Team " + QByteArray::number(t)
            + "\",\"AssigneeTypeName\":\"Team\"}";
    }
    return out + "]}";
}

// `after` runs outside the timed part (freeing what the work made).
double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &after = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (after)
            after();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <typename R>
double measure(const char *name, const QByteArray &bytes, int runs)
{
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    size_t records = 0;
    // Warm the parser's buffers and the caches first.
    records = listFromData<R>(parser.parse(padded).value()).size();

    const double parseMs = medianMs(runs, [&] {
        simdjson::dom::element root = parser.parse(padded).value();
        if (root.type() != simdjson::dom::element_type::OBJECT)
            std::abort();
    });
    // Decoding is the parse plus building the records; the list is freed untimed, as a loaded list
    // lives on in its state holder.
    std::vector<R> list;
    const double decodeMs = medianMs(
        runs, [&] { list = listFromData<R>(parser.parse(padded).value()); },
        [&] {
            records = list.size();
            std::vector<R>().swap(list);
        });
    const double ratio = decodeMs / parseMs;
    std::printf("%-18s %7zu records %6.1f MB  parse %7.2f ms  decode %7.2f ms  ratio %.2f\n", name, records,
                double(bytes.size()) / 1e6, parseMs, decodeMs, ratio);
    return ratio;
}

} // namespace

int main()
{
    // Medians; the small answer gets more runs since its times are short and noisy.
    const double vehicles = measure<Vehicle>("vehicles", vehiclesAnswer(10000), 31);
    const double entries = measure<VehicleAssignment>("calendar entries", calendarAnswer(100000), 11);
    std::printf("goal: ratio at most 3 (decode includes the parse)\n");
    // A benchmark reports; it does not fail the run.
    return (vehicles > 0 && entries > 0) ? 0 : 1;
}
