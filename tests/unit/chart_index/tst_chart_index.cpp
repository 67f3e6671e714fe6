#include "models/record_lists.h"
#include "ui/widgets/gantt_chart_index.h"

#include <QTest>

#include <array>
#include <random>

// A load's long lists are read in parts side by side, and their rows grouped in ranges side by
// side. What the chart draws must not depend on that: every record keeps its row, its place in
// the row's run, its lane and its times, and each row shows the same records in the same order.
// An index of some rows has each of them as the whole index has it, and nothing of the others.
class TstChartIndex : public QObject {
    Q_OBJECT

private slots:
    void anIndexBuiltInPartsIsTheIndexBuiltWhole_data()
    {
        QTest::addColumn<size_t>("recordsPerPart");
        // Parts of one record, of a few (their ends fall inside a row's records), and as many
        // parts as the build takes at most, of uneven sizes.
        QTest::newRow("one record a part") << size_t(1);
        QTest::newRow("seven records a part") << size_t(7);
        QTest::newRow("the most parts, uneven") << size_t(401);
    }

    void anIndexBuiltInPartsIsTheIndexBuiltWhole()
    {
        QFETCH(size_t, recordsPerPart);
        const gantt::ChartInput input = fixture();
        const auto whole = gantt::ChartIndex::build(input, std::numeric_limits<size_t>::max());
        const auto parts = gantt::ChartIndex::build(input, recordsPerPart);
        QCOMPARE(parts->rowCount(), whole->rowCount());

        // Every record of a kind has the same row and the same element in both. The fixture has
        // records of each kind left out and records that share lanes.
        int leftOut = 0, inLanes = 0;
        QCOMPARE(differences(*parts, *whole, input, [](int row) { return row; }, &leftOut, &inLanes), QString());
        QVERIFY(leftOut > 0);
        QVERIFY(inLanes > 0);

        // Each row shows the same records of a window, in the same order.
        for (int row = 0; row < whole->rowCount(); ++row)
            QCOMPARE(shownIn(*parts, row), shownIn(*whole, row));
    }

    // The chart first indexes the rows about its view only: each of those rows must hold what it
    // holds in the index of all rows, and no other row any record.
    void anIndexOfSomeRowsHasThoseOfTheWholeIndex_data()
    {
        QTest::addColumn<size_t>("first");
        QTest::addColumn<size_t>("end");
        QTest::newRow("the first rows") << size_t(0) << size_t(4);
        // Row 11 is the second row of the vehicle of row 3: it stays empty here too.
        QTest::newRow("the last rows, one a vehicle's second") << size_t(5) << size_t(12);
        QTest::newRow("past the last row") << size_t(9) << size_t(100);
        QTest::newRow("none") << size_t(4) << size_t(4);
    }

    void anIndexOfSomeRowsHasThoseOfTheWholeIndex()
    {
        QFETCH(size_t, first);
        QFETCH(size_t, end);
        const gantt::ChartInput input = fixture();
        const auto whole = gantt::ChartIndex::build(input);
        const auto some = gantt::ChartIndex::build(input, 7, {first, end});
        QCOMPARE(some->rowCount(), whole->rowCount());
        const int last = int(std::min<size_t>(end, size_t(whole->rowCount()))) - 1;
        auto taken = [&](int row) { return row >= int(first) && row <= last; };
        QCOMPARE(differences(*some, *whole, input, [&](int row) { return taken(row) ? row : -1; }), QString());
        for (int row = 0; row < whole->rowCount(); ++row)
            QCOMPARE(shownIn(*some, row), taken(row) ? shownIn(*whole, row) : Shown());

        QVERIFY(whole->hasAllRows());
        QVERIFY(whole->hasRows(0, whole->rowCount() - 1));
        QVERIFY(!some->hasAllRows());
        QVERIFY(some->hasRows(int(first), last));
        QVERIFY(some->hasRows(3, 2)); // no rows at all
        QVERIFY(!some->hasRows(0, whole->rowCount() - 1));
        if (first > 0)
            QVERIFY(!some->hasRows(int(first) - 1, int(first) - 1));
    }

private:
    static std::int64_t instantOf(const CivilDateTime &time) { return gantt::localInstantOf(time); }

    // The records of each kind that a row shows in the fixture's week, in order.
    using Shown = std::array<std::vector<std::int32_t>, 3>;
    static Shown shownIn(const gantt::ChartIndex &index, int row)
    {
        const std::int64_t from = instantOf(CivilDateTime(2026, 3, 2)), to = instantOf(CivilDateTime(2026, 3, 9));
        return {indexes(index.barsIn(row, from, to)), indexes(index.cardsIn(row, from, to)),
                indexes(index.dotsIn(row, from, to))};
    }

    // What differs first between `index` and `whole`, record by record of each kind (an empty
    // text when nothing): `expectedRow(row)` is the row in `index` of a record that has `row` in
    // `whole`, -1 when it is left out; a record kept must have the same element. Counts the
    // records `whole` leaves out and those in lanes.
    template <typename ExpectedRow>
    static QString differences(const gantt::ChartIndex &index, const gantt::ChartIndex &whole,
                               const gantt::ChartInput &input, ExpectedRow expectedRow, int *leftOut = nullptr,
                               int *inLanes = nullptr)
    {
        using gantt::ChartIndex;
        auto kind = [&](const char *name, size_t count, auto rowOf, auto elementOf, auto same) {
            for (int i = 0; i < int(count); ++i) {
                const int row = rowOf(whole, i);
                const int expected = row < 0 ? -1 : expectedRow(row);
                if (rowOf(index, i) != expected)
                    return QStringLiteral("%1 %2: row %3 against %4").arg(name).arg(i).arg(rowOf(index, i)).arg(expected);
                if (row < 0 && leftOut)
                    ++*leftOut;
                if (row >= 0 && inLanes)
                    *inLanes += elementOf(whole, i)->lanes > 1;
                if (expected >= 0 && !same(*elementOf(index, i), *elementOf(whole, i)))
                    return QStringLiteral("%1 %2: element").arg(name).arg(i);
            }
            return QString();
        };
        QString found = kind(
            "bar", input.entries->size(), [](const ChartIndex &x, int i) { return x.rowOfBar(i); },
            [](const ChartIndex &x, int i) { return x.bar(i); }, sameSpan);
        if (found.isEmpty())
            found = kind(
                "card", input.cases->size(), [](const ChartIndex &x, int i) { return x.rowOfCard(i); },
                [](const ChartIndex &x, int i) { return x.card(i); }, sameSpan);
        if (found.isEmpty())
            found = kind(
                "dot", input.mileageReports->size(), [](const ChartIndex &x, int i) { return x.rowOfDot(i); },
                [](const ChartIndex &x, int i) { return x.dot(i); }, samePoint);
        return found;
    }

    static bool sameSpan(const gantt::Span &a, const gantt::Span &b)
    {
        return a.startInstant == b.startInstant && a.endInstant == b.endInstant && a.startHours == b.startHours
            && a.endHours == b.endHours && a.index == b.index && a.lane == b.lane && a.lanes == b.lanes;
    }

    static bool samePoint(const gantt::Point &a, const gantt::Point &b)
    {
        return a.instant == b.instant && a.hours == b.hours && a.index == b.index && a.lane == b.lane
            && a.lanes == b.lanes;
    }

    template <typename E> static std::vector<std::int32_t> indexes(const std::vector<E> &elements)
    {
        std::vector<std::int32_t> out;
        for (const E &e : elements)
            out.push_back(e.index);
        return out;
    }

    // `count` records, numbered in order, with the fields that `fill` gives them.
    template <typename R, typename Fill> static std::shared_ptr<const std::vector<R>> records(int count, Fill fill)
    {
        std::vector<R> list;
        for (int i = 0; i < count; ++i) {
            typename R::Fields fields;
            fields.id = i;
            fill(fields);
            list.emplace_back(std::move(fields));
        }
        return shareList(std::move(list));
    }

    // Twelve rows (one vehicle twice, so its second row stays empty) and a week of records on
    // few hours, so that many overlap; some name no row, some end before they start, some were
    // read in UTC, and many share a start (their list order must hold).
    static gantt::ChartInput fixture()
    {
        std::mt19937 random(20261217);
        auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        gantt::ChartInput input;
        for (int r = 0; r < 11; ++r)
            input.itemIds.push_back(QStringLiteral("v%1").arg(r));
        input.itemIds.push_back(QStringLiteral("v3"));
        auto vehicle = [&] { return pick(15) == 0 ? QStringLiteral("gone") : QStringLiteral("v%1").arg(pick(11)); };
        auto time = [&](int dayOffset) {
            return CivilDateTime(2026, 3, 2 + pick(6) + dayOffset, pick(4) * 6, pick(2) * 30, 0, 0, pick(3) == 0);
        };
        input.entries = records<VehicleAssignment>(1500, [&](VehicleAssignment::Fields &f) {
            f.vehicleId = vehicle();
            f.fromTime = time(0);
            f.toTime = pick(10) == 0 ? CivilDateTime(2026, 3, 1) : time(1);
        });
        input.cases = records<Case>(600, [&](Case::Fields &f) {
            if (pick(12) != 0)
                f.vehicleId = vehicle();
            f.startTime = time(0);
            f.endTime = pick(10) == 0 ? CivilDateTime(2026, 3, 1) : time(0);
        });
        input.mileageReports = records<MileageReport>(2000, [&](MileageReport::Fields &f) {
            f.vehicleId = vehicle();
            f.time = time(0);
        });
        return input;
    }
};

QTEST_GUILESS_MAIN(TstChartIndex)
#include "tst_chart_index.moc"
