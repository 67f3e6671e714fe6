#include "ui/widgets/gantt_chart_index.h"

#include "util/off_thread.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <future>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_map>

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
class RowLookup {
public:
    explicit RowLookup(const QHash<QString, std::int32_t> &rows) : m_rows(rows) {}
    std::int32_t operator()(const QString &id)
    {
        if (id.constData() != m_lastText || id.size() != m_lastSize) {
            m_lastText = id.constData();
            m_lastSize = id.size();
            m_lastRow = m_rows.value(id, -1);
        }
        return m_lastRow;
    }

private:
    const QHash<QString, std::int32_t> &m_rows;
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

// The elements into runs per row, each run sorted by `startOf` (equal starts keep list order):
// counted into their rows first, so only the few records of each row are sorted.
template <typename E, typename Start>
void group(RowRuns<E> &runs, const std::vector<E> &all, const std::vector<std::int32_t> &rows, size_t rowCount,
           std::vector<std::int32_t> &rowOf, std::vector<std::uint32_t> &at, Start startOf)
{
    runs.offsets.assign(rowCount + 1, 0);
    runs.longest.assign(rowCount, 0);
    for (const std::int32_t row : rows)
        runs.offsets[size_t(row) + 1]++;
    for (size_t r = 0; r < rowCount; ++r)
        runs.offsets[r + 1] += runs.offsets[r];
    runs.elements.resize(all.size());
    std::vector<std::uint32_t> next(runs.offsets.begin(), runs.offsets.end() - 1);
    for (size_t i = 0; i < all.size(); ++i)
        runs.elements[next[size_t(rows[i])]++] = all[i];
    const auto byStart = [&startOf](const E &a, const E &b) { return startOf(a) < startOf(b); };
    E *const elements = runs.elements.data();
    for (size_t r = 0; r < rowCount; ++r) {
        E *const first = elements + runs.offsets[r];
        E *const last = elements + runs.offsets[r + 1];
        if (!std::is_sorted(first, last, byStart))
            std::stable_sort(first, last, byStart);
        for (E *element = first; element != last; ++element) {
            if constexpr (std::is_same_v<E, Span>)
                runs.longest[r] = std::max(runs.longest[r], element->endInstant - element->startInstant);
            rowOf[size_t(element->index)] = std::int32_t(r);
            at[size_t(element->index)] = std::uint32_t(element - elements);
        }
        layLanes(first, last);
    }
}

} // namespace

std::shared_ptr<const ChartIndex> ChartIndex::build(ChartInput input)
{
    // Freed off the window's thread when a new load replaces it.
    std::shared_ptr<ChartIndex> index(new ChartIndex, DeleteOffThread{});
    index->m_rowCount = input.itemIds.size();
    QHash<QString, std::int32_t> rowOfId;
    rowOfId.reserve(qsizetype(input.itemIds.size()));
    for (size_t r = 0; r < input.itemIds.size(); ++r)
        if (!rowOfId.contains(input.itemIds[r]))
            rowOfId.insert(input.itemIds[r], std::int32_t(r)); // the first item of an id has the row
    // Only read from here on, by every thread below.

    // One kind of record into its runs: those with a row and a place (`elementOf` gives none for a
    // record not drawn), grouped per row by `startOf`.
    auto place = [&](const auto &records, auto idOf, auto elementOf, auto &runs, std::vector<std::int32_t> &recordRow,
                     std::vector<std::uint32_t> &recordAt, auto startOf) {
        std::vector<typename std::decay_t<decltype(runs.elements)>::value_type> kept;
        std::vector<std::int32_t> rows;
        kept.reserve(records.size());
        rows.reserve(records.size());
        recordRow.assign(records.size(), -1);
        recordAt.assign(records.size(), 0);
        RowLookup rowOf(rowOfId);
        LocalClock clock;
        for (size_t i = 0; i < records.size(); ++i) {
            const std::int32_t row = rowOf(idOf(records[i]));
            if (row < 0)
                continue;
            if (const auto element = elementOf(records[i], std::int32_t(i), clock)) {
                kept.push_back(*element);
                rows.push_back(row);
            }
        }
        group(runs, kept, rows, index->m_rowCount, recordRow, recordAt, startOf);
    };
    auto span = [](auto startOf, auto endOf) {
        return [startOf, endOf](const auto &record, std::int32_t i, LocalClock &clock) -> std::optional<Span> {
            const Span s = spanOf(startOf(record), endOf(record), i, clock);
            return s.endInstant < s.startInstant ? std::nullopt : std::optional<Span>(s);
        };
    };
    const auto spanStart = [](const Span &s) { return s.startInstant; };

    // The dots and the bars each on a thread of their own while this one lays out the cards:
    // they share nothing but the read-only row lookup.
    std::future<void> dotsDone = std::async(std::launch::async, [&] {
        place(
            listOf(input.mileageReports), [](const MileageReport &r) -> const QString & { return r.vehicleId(); },
            [](const MileageReport &r, std::int32_t i, LocalClock &clock) -> std::optional<Point> {
                const Timing t = timingOf(r.time(), clock);
                return Point{t.instant, t.hours, i};
            },
            index->m_dots, index->m_dotRow, index->m_dotAt, [](const Point &p) { return p.instant; });
    });
    std::future<void> barsDone = std::async(std::launch::async, [&] {
        place(
            listOf(input.entries), [](const VehicleAssignment &e) -> const QString & { return e.vehicleId(); },
            span([](const VehicleAssignment &e) { return e.fromTime(); }, [](const VehicleAssignment &e) { return e.toTime(); }),
            index->m_bars, index->m_barRow, index->m_barAt, spanStart);
    });
    place(
        listOf(input.cases), [](const Case &c) { return c.vehicleId().value_or(QString()); },
        span([](const Case &c) { return c.startTime(); }, [](const Case &c) { return c.endTime(); }), index->m_cards,
        index->m_cardRow, index->m_cardAt, spanStart);
    barsDone.get();
    dotsDone.get();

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
