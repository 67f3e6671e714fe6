#include "ui/widgets/gantt_chart_index.h"

#include "util/huge_pages.h"
#include "util/off_thread.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <exception>
#include <future>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace gantt {

namespace {

std::int64_t wallSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

// The seconds that a time's fields show, as if they were UTC.
std::int64_t shownSeconds(const CivilDateTime &time)
{
    return wallSeconds(time.year(), time.month(), time.day(), time.hour(), time.minute(), time.second());
}

std::int64_t shownSeconds(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return wallSeconds(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::int64_t hoursOf(const CivilDateTime &time)
{
    return daysFromCivil(time.year(), unsigned(time.month()), unsigned(time.day())) * 24 + time.hour();
}

} // namespace

std::int64_t localInstantOf(const CivilDateTime &time)
{
    return time.isUtc() ? shownSeconds(time.toQDateTime().toLocalTime()) : shownSeconds(time);
}

std::int64_t LocalClock::instantOf(const CivilDateTime &time)
{
    if (!time.isUtc())
        return shownSeconds(time);
    const std::int64_t day = daysFromCivil(time.year(), unsigned(time.month()), unsigned(time.day()));
    auto [known, fresh] = m_offsets.try_emplace(day, kChanging);
    if (fresh) {
        const std::int64_t start = day * 86400;
        const std::optional<std::int64_t> first = offsetAt(start), last = offsetAt(start + 86399);
        if (first && first == last)
            known->second = *first;
    }
    return known->second == kChanging ? localInstantOf(time) : shownSeconds(time) + known->second;
}

std::optional<std::int64_t> LocalClock::offsetAt(std::int64_t utcSeconds)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC).toLocalTime();
    if (!local.isValid())
        return std::nullopt;
    return shownSeconds(local) - utcSeconds;
}

Timing timingOf(const CivilDateTime &time) { return {hoursOf(time), localInstantOf(time)}; }

namespace {

Timing timingOf(const CivilDateTime &time, LocalClock &clock) { return {hoursOf(time), clock.instantOf(time)}; }

Span spanOf(const CivilDateTime &start, const CivilDateTime &end, std::int32_t index, LocalClock &clock)
{
    const Timing s = timingOf(start, clock);
    const Timing e = timingOf(end, clock);
    // An end in hour 0 reaches the right edge of its own date's column.
    const std::int64_t endHours = end.hour() == 0 ? e.hours + 24 : e.hours;
    return {s.instant, e.instant, s.hours, endHours, index};
}

// The row of a vehicle id. A vehicle's records mostly follow one another and share the text of
// its id (the decoder keeps one copy of each), so the last answer is kept for the same text.
// A row outside those the index takes counts as none.
class RowLookup {
public:
    RowLookup(const QHash<QString, std::int32_t> &rows, RowRange taken) : m_rows(rows), m_taken(taken) {}
    std::int32_t operator()(const QString &id)
    {
        if (id.constData() != m_lastText || id.size() != m_lastSize) {
            m_lastText = id.constData();
            m_lastSize = id.size();
            const std::int32_t row = m_rows.value(id, -1);
            m_lastRow = row >= 0 && size_t(row) >= m_taken.first && size_t(row) < m_taken.end ? row : -1;
        }
        return m_lastRow;
    }

private:
    const QHash<QString, std::int32_t> &m_rows;
    const RowRange m_taken;
    const QChar *m_lastText = nullptr;
    qsizetype m_lastSize = -1;
    std::int32_t m_lastRow = -1;
};

std::pair<std::int64_t, std::int64_t> placeOf(const Span &s) { return {s.startHours, s.endHours}; }
std::pair<std::int64_t, std::int64_t> placeOf(const Point &p) { return {p.hours, p.hours + 1}; }

// Lanes for the records of one row: swept by where they are drawn; a group of records ends
// where no earlier record reaches, and every record of a group gets the group's lane count.
template <typename E> void layLanes(E *first, E *last)
{
    const size_t n = size_t(last - first);
    if (n < 2)
        return;
    std::vector<std::uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = std::uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return placeOf(first[a]).first < placeOf(first[b]).first; });
    std::vector<std::int64_t> laneEnds; // where the last record of each lane ends
    size_t groupBegin = 0;
    std::int64_t groupEnd = std::numeric_limits<std::int64_t>::min();
    auto closeGroup = [&](size_t end) {
        for (size_t k = groupBegin; k < end; ++k)
            first[order[k]].lanes = std::uint16_t(std::min<size_t>(laneEnds.size(), 0xFFFF));
        laneEnds.clear();
        groupBegin = end;
    };
    for (size_t k = 0; k < n; ++k) {
        E &element = first[order[k]];
        const auto [start, end] = placeOf(element);
        if (k > groupBegin && start >= groupEnd) {
            closeGroup(k);
            groupEnd = std::numeric_limits<std::int64_t>::min();
        }
        size_t lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > start)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.push_back(end);
        else
            laneEnds[lane] = end;
        element.lane = std::uint16_t(std::min<size_t>(lane, 0xFFFF));
        groupEnd = std::max(groupEnd, end);
    }
    closeGroup(n);
}

// Runs `work(part)` for parts 0 .. parts - 1, each but the first on a thread of its own; returns
// once all are done (the first failure rethrown then).
template <typename Work> void inParts(size_t parts, Work work)
{
    std::vector<std::future<void>> others;
    others.reserve(parts > 0 ? parts - 1 : 0);
    for (size_t p = 1; p < parts; ++p)
        others.push_back(std::async(std::launch::async, work, p));
    std::exception_ptr failure;
    try {
        if (parts > 0)
            work(size_t(0));
    } catch (...) {
        failure = std::current_exception();
    }
    for (auto &other : others) {
        try {
            other.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Runs each of `work` at once, side by side; returns once all are done.
template <typename... Work> void sideBySide(Work... work)
{
    inParts(sizeof...(Work), [&](size_t part) {
        size_t i = 0;
        ((i++ == part ? work() : void()), ...);
    });
}

// The vehicle id of a case that names none: no row has it.
const QString &noVehicle()
{
    static const QString none;
    return none;
}

// One kind of record into its runs per row, each run sorted by `startOf` (equal starts keep list
// order). `idOf(i)` gives record i's vehicle id, looked up in `rowOfId` (a row outside `taken`
// counts as none); `elementOf(i, clock)` its element, or none for a record not drawn. Three
// passes, each spread over `parts` threads: the records are given their rows and counted per part
// and row; each part writes its elements straight into their rows' runs, after the same row's
// elements of the parts before it; the runs are sorted in ranges of rows. So only the few records
// of each row are sorted, and no element is staged on its way (each is worked out twice instead,
// which costs less): the fresh memory of a long list's staged copy took about as long as reading
// the list.
template <typename E, typename IdOf, typename ElementOf, typename Start>
void place(RowRuns<E> &runs, size_t records, size_t rowCount, size_t parts, const QHash<QString, std::int32_t> &rowOfId,
           RowRange taken, IdOf idOf, ElementOf elementOf, std::vector<std::int32_t> &recordRow,
           std::vector<std::uint32_t> &recordAt, Start startOf)
{
    const auto partBegin = [records, parts](size_t part) { return records * part / parts; };
    recordRow.assign(records, -1);
    recordAt.assign(records, 0);
    std::vector<std::vector<std::uint32_t>> counts(parts, std::vector<std::uint32_t>(rowCount, 0));
    inParts(parts, [&](size_t part) {
        RowLookup rowOf(rowOfId, taken);
        LocalClock clock;
        std::vector<std::uint32_t> &count = counts[part];
        for (size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            const std::int32_t r = rowOf(idOf(i));
            if (r >= 0 && elementOf(i, clock)) {
                recordRow[i] = r;
                ++count[size_t(r)];
            }
        }
    });
    runs.offsets.assign(rowCount + 1, 0);
    runs.longest.assign(rowCount, 0);
    // Where each part's next element of each row goes.
    std::vector<std::vector<std::uint32_t>> next(parts, std::vector<std::uint32_t>(rowCount, 0));
    std::uint32_t total = 0;
    for (size_t r = 0; r < rowCount; ++r) {
        runs.offsets[r] = total;
        for (size_t part = 0; part < parts; ++part) {
            next[part][r] = total;
            total += counts[part][r];
        }
    }
    runs.offsets[rowCount] = total;
    runs.elements.reserve(total);
    adviseHugePages(runs.elements.data(), total * sizeof(E));
    runs.elements.resize(total);
    E *const elements = runs.elements.data();
    inParts(parts, [&](size_t part) {
        LocalClock clock;
        std::vector<std::uint32_t> &slot = next[part];
        for (size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            if (const std::int32_t r = recordRow[i]; r >= 0)
                elements[slot[size_t(r)]++] = *elementOf(i, clock);
        }
    });
    const auto byStart = [&startOf](const E &a, const E &b) { return startOf(a) < startOf(b); };
    const size_t rowParts = std::clamp<size_t>(parts, 1, std::max<size_t>(rowCount, 1));
    inParts(rowParts, [&](size_t part) {
        for (size_t r = rowCount * part / rowParts; r < rowCount * (part + 1) / rowParts; ++r) {
            E *const first = elements + runs.offsets[r];
            E *const last = elements + runs.offsets[r + 1];
            if (!std::is_sorted(first, last, byStart))
                std::stable_sort(first, last, byStart);
            for (E *element = first; element != last; ++element) {
                if constexpr (std::is_same_v<E, Span>)
                    runs.longest[r] = std::max(runs.longest[r], element->endInstant - element->startInstant);
                recordAt[size_t(element->index)] = std::uint32_t(element - elements);
            }
            layLanes(first, last);
        }
    });
}

} // namespace

std::shared_ptr<const ChartIndex> ChartIndex::build(ChartInput input, size_t recordsPerPart, RowRange rows)
{
    recordsPerPart = std::max<size_t>(recordsPerPart, 1);
    // Freed off the window's thread when a new load replaces it.
    std::shared_ptr<ChartIndex> index(new ChartIndex, DeleteOffThread{});
    const size_t rowCount = index->m_rowCount = input.itemIds.size();
    rows.end = std::min(rows.end, rowCount);
    rows.first = std::min(rows.first, rows.end);
    index->m_rows = rows;
    QHash<QString, std::int32_t> rowOfId;
    rowOfId.reserve(qsizetype(input.itemIds.size()));
    for (size_t r = 0; r < input.itemIds.size(); ++r)
        if (!rowOfId.contains(input.itemIds[r]))
            rowOfId.insert(input.itemIds[r], std::int32_t(r)); // the first item of an id has the row
    // Only read from here on, by every thread below.

    // A long list is read in parts side by side (its reports alone took some 15 ms on one thread).
    const auto partsFor = [recordsPerPart](size_t records) {
        return std::clamp<size_t>(records / recordsPerPart, 1, kMaxParts);
    };
    // Bars and cards: a span from `startOf` to `endOf`, none when it ends before it starts.
    const auto spansBy = [](const auto &records, auto startOf, auto endOf) {
        return [&records, startOf, endOf](size_t i, LocalClock &clock) -> std::optional<Span> {
            const Span s = spanOf(startOf(records[i]), endOf(records[i]), std::int32_t(i), clock);
            return s.endInstant < s.startInstant ? std::nullopt : std::optional<Span>(s);
        };
    };
    const auto spanStart = [](const Span &s) { return s.startInstant; };

    const auto placeDots = [&] {
        const std::vector<MileageReport> &reports = listOf(input.mileageReports);
        place(
            index->m_dots, reports.size(), rowCount, partsFor(reports.size()), rowOfId, rows,
            [&reports](size_t i) -> const QString & { return reports[i].vehicleId(); },
            [&reports](size_t i, LocalClock &clock) -> std::optional<Point> {
                const Timing t = timingOf(reports[i].time(), clock);
                return Point{t.instant, t.hours, std::int32_t(i)};
            },
            index->m_dotRow, index->m_dotAt, [](const Point &p) { return p.instant; });
    };
    const auto placeBars = [&] {
        const std::vector<VehicleAssignment> &entries = listOf(input.entries);
        place(index->m_bars, entries.size(), rowCount, partsFor(entries.size()), rowOfId, rows,
              [&entries](size_t i) -> const QString & { return entries[i].vehicleId(); },
              spansBy(
                  entries, [](const VehicleAssignment &e) { return e.fromTime(); },
                  [](const VehicleAssignment &e) { return e.toTime(); }),
              index->m_barRow, index->m_barAt, spanStart);
    };
    const auto placeCards = [&] {
        const std::vector<Case> &cases = listOf(input.cases);
        place(index->m_cards, cases.size(), rowCount, partsFor(cases.size()), rowOfId, rows,
              [&cases](size_t i) -> const QString & { return cases[i].vehicleId() ? *cases[i].vehicleId() : noVehicle(); },
              spansBy(
                  cases, [](const Case &c) { return c.startTime(); }, [](const Case &c) { return c.endTime(); }),
              index->m_cardRow, index->m_cardAt, spanStart);
    };
    // The three kinds side by side: they share nothing but the read-only row lookup.
    sideBySide(placeDots, placeBars, placeCards);

    index->m_input = std::move(input);
    return index;
}

std::vector<Span> ChartIndex::spansIn(const RowRuns<Span> &runs, int row, std::int64_t from, std::int64_t to)
{
    std::vector<Span> shown;
    if (row < 0 || size_t(row) + 1 >= runs.offsets.size())
        return shown;
    auto begin = runs.elements.begin() + runs.offsets[size_t(row)];
    auto end = runs.elements.begin() + runs.offsets[size_t(row) + 1];
    // A span that reaches the window from before starts no earlier than `from` minus the row's
    // longest span; one that starts after `to` is not shown.
    const std::int64_t earliest = from - runs.longest[size_t(row)];
    auto first = std::lower_bound(begin, end, earliest, [](const Span &s, std::int64_t v) { return s.startInstant < v; });
    auto last = std::upper_bound(first, end, to, [](std::int64_t v, const Span &s) { return v < s.startInstant; });
    for (auto it = first; it != last; ++it) {
        if (it->endInstant >= from)
            shown.push_back(*it);
    }
    std::sort(shown.begin(), shown.end(), [](const Span &a, const Span &b) { return a.index < b.index; });
    return shown;
}

std::vector<Point> ChartIndex::dotsIn(int row, std::int64_t from, std::int64_t to) const
{
    std::vector<Point> shown;
    if (row < 0 || size_t(row) + 1 >= m_dots.offsets.size())
        return shown;
    auto begin = m_dots.elements.begin() + m_dots.offsets[size_t(row)];
    auto end = m_dots.elements.begin() + m_dots.offsets[size_t(row) + 1];
    auto first = std::lower_bound(begin, end, from, [](const Point &p, std::int64_t v) { return p.instant < v; });
    auto last = std::upper_bound(first, end, to, [](std::int64_t v, const Point &p) { return v < p.instant; });
    shown.assign(first, last);
    std::sort(shown.begin(), shown.end(), [](const Point &a, const Point &b) { return a.index < b.index; });
    return shown;
}

Assignment ChartIndex::assignment(int index) const
{
    const VehicleAssignment &entry = entries()[size_t(index)];
    return Assignment(entry.id(), entry.assigneeName().value_or(QString()), entry.vehicleId(), entry.fromTime(),
                      entry.toTime());
}

const Span *ChartIndex::bar(int index) const
{
    return rowOfBar(index) < 0 ? nullptr : &m_bars.elements[m_barAt[size_t(index)]];
}

const Span *ChartIndex::card(int index) const
{
    return rowOfCard(index) < 0 ? nullptr : &m_cards.elements[m_cardAt[size_t(index)]];
}

const Point *ChartIndex::dot(int index) const
{
    return rowOfDot(index) < 0 ? nullptr : &m_dots.elements[m_dotAt[size_t(index)]];
}

} // namespace gantt
