#pragma once

#include "models/record_lists.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The planning chart's records grouped per row once per load, sorted by start within each row,
// with their times reduced to integers, so that drawing the rows in view only does a binary
// search per row and some arithmetic.
namespace gantt {

// One time as the chart uses it. Column positions take the date and hour as held (a time read in
// UTC gives its UTC date and hour), so `hours` is days × 24 + hour. Visibility compares instants;
// `instant` counts seconds of local wall-clock time (a UTC time is moved to local first), which
// orders instants except inside a daylight-saving fold.
struct Timing {
    std::int64_t hours = 0;   // days × 24 + hour of the time as held
    std::int64_t instant = 0; // local wall-clock seconds since 1970
};
Timing timingOf(const CivilDateTime &time);
std::int64_t localInstantOf(const CivilDateTime &time);

// localInstantOf for many times, as one thread of an index build reads them: the zone is asked
// once per UTC day. Asked per record, the C library's zone lock, which the build's threads
// share, held a load's index up by several times its own work; a load's records fall on a few
// hundred days. A day whose two ends differ in offset holds a change of the clocks, and its
// times are asked one by one.
class LocalClock {
public:
    std::int64_t instantOf(const CivilDateTime &time);

private:
    static constexpr std::int64_t kChanging = std::numeric_limits<std::int64_t>::min();
    static std::optional<std::int64_t> offsetAt(std::int64_t utcSeconds);

    std::unordered_map<std::int64_t, std::int64_t> m_offsets; // UTC day → its offset, or kChanging
};

// A bar or card: `startHours`, `endHours` for positions (an end in hour 0 counts as hour 24 of
// the day before's column end, i.e. the right edge of its own date), instants for visibility.
//
// Records of one kind that overlap in one row share it in lanes: `lane` of `lanes`, counted
// over the records that overlap one another directly or through others. A record that overlaps
// none has lane 0 of 1 and keeps the whole row.
struct Span {
    std::int64_t startInstant;
    std::int64_t endInstant;
    std::int64_t startHours;
    std::int64_t endHours;
    std::int32_t index; // in the list given to the chart
    std::uint16_t lane = 0;
    std::uint16_t lanes = 1;
};

// A dot takes its hour: two reports in the same hour of a row overlap.
struct Point {
    std::int64_t instant;
    std::int64_t hours;
    std::int32_t index;
    std::uint16_t lane = 0;
    std::uint16_t lanes = 1;
};

// A run of elements per row: row r owns [offsets[r], offsets[r + 1]) of `elements`, sorted by
// start. `longest[r]` is the longest span of row r, which bounds the search for spans that
// reach into a window from before it.
template <typename E> struct RowRuns {
    std::vector<E> elements;
    std::vector<std::uint32_t> offsets;
    std::vector<std::int64_t> longest;
};

// The chart's rows and the planning holder's lists, shared rather than copied (a load holds a
// few hundred thousand records); a list not given is empty.
struct ChartInput {
    std::vector<QString> itemIds;
    VehicleAssignmentList entries;
    CaseList cases;
    MileageReportList mileageReports;
};

// The rows an index takes: those from `first` up to, not including, `end`. An index of some rows
// leaves the records of the others out as if their vehicles were no row; each row it has is the
// same as in the index of all rows.
struct RowRange {
    size_t first = 0;
    size_t end = std::numeric_limits<size_t>::max();
};

class ChartIndex {
public:
    // Records whose vehicle is not a row, and bars or cases that end before they start, are left
    // out: the former would land outside the body, the latter would be drawn backwards. A kind
    // with many records is read in up to kMaxParts parts of at least `recordsPerPart` records,
    // side by side; the index is the same for any part size.
    static constexpr size_t kMaxParts = 4;
    static constexpr size_t kRecordsPerPart = 25000;
    static std::shared_ptr<const ChartIndex> build(ChartInput input, size_t recordsPerPart = kRecordsPerPart,
                                                   RowRange rows = {});

    int rowCount() const { return int(m_rowCount); }
    // Whether the records of rows first .. last (inclusive) are in the index; an empty run is.
    bool hasRows(int first, int last) const
    {
        return last < first || (first >= 0 && size_t(first) >= m_rows.first && size_t(last) < m_rows.end);
    }
    bool hasAllRows() const { return m_rows.first == 0 && m_rows.end == m_rowCount; }
    const std::vector<VehicleAssignment> &entries() const { return listOf(m_input.entries); }
    // The entry of a bar as the chart hands it on when tapped.
    Assignment assignment(int index) const;
    const std::vector<Case> &cases() const { return listOf(m_input.cases); }
    const std::vector<MileageReport> &mileageReports() const { return listOf(m_input.mileageReports); }
    const std::vector<QString> &itemIds() const { return m_input.itemIds; }

    // The elements of `row` that the window [from, to] (instants) shows, in list order.
    std::vector<Span> barsIn(int row, std::int64_t from, std::int64_t to) const { return spansIn(m_bars, row, from, to); }
    std::vector<Span> cardsIn(int row, std::int64_t from, std::int64_t to) const { return spansIn(m_cards, row, from, to); }
    std::vector<Point> dotsIn(int row, std::int64_t from, std::int64_t to) const;

    // The row of a record, -1 when it has none; for tests and hit tests.
    int rowOfBar(int index) const { return index < int(m_barRow.size()) ? m_barRow[size_t(index)] : -1; }
    int rowOfCard(int index) const { return index < int(m_cardRow.size()) ? m_cardRow[size_t(index)] : -1; }
    int rowOfDot(int index) const { return index < int(m_dotRow.size()) ? m_dotRow[size_t(index)] : -1; }
    const Span *bar(int index) const;
    const Span *card(int index) const;
    const Point *dot(int index) const;

private:
    static std::vector<Span> spansIn(const RowRuns<Span> &runs, int row, std::int64_t from, std::int64_t to);

    template <typename T> static const std::vector<T> &listOf(const std::shared_ptr<const std::vector<T>> &list)
    {
        static const std::vector<T> none;
        return list ? *list : none;
    }

    ChartInput m_input;
    size_t m_rowCount = 0;
    RowRange m_rows; // within [0, m_rowCount)
    RowRuns<Span> m_bars, m_cards;
    RowRuns<Point> m_dots;
    // Per record: its row (-1 when not drawn) and its place in the runs.
    std::vector<std::int32_t> m_barRow, m_cardRow, m_dotRow;
    std::vector<std::uint32_t> m_barAt, m_cardAt, m_dotAt;
};

} // namespace gantt
