/*
 * Checks the date arithmetic of CalendarDays: which days a format shows around a focused date,
 * where the range ends, and how paging behaves at its start. The table gives the first and last
 * visible day for each case, and one test function checks these together with the weekday, the
 * count and the focused day. The remaining tests use fixed dates, so the results do not depend on
 * the current day.
 */
#include "ui/widgets/calendar_days.h"

#include <QTest>

// The days each calendar format shows: weeks from Sunday, six rows for a month.
class TestCalendarDays : public QObject {
    Q_OBJECT

private slots:
    void visibleDays_data()
    {
        QTest::addColumn<QDate>("focused");
        QTest::addColumn<int>("format");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        using F = CalendarDays::Format;
        // February 2026 starts on a Sunday: its first row is its own.
        QTest::newRow("month starting on Sunday") << QDate(2026, 2, 14) << int(F::Month) << QDate(2026, 2, 1) << QDate(2026, 3, 14);
        // 1 February 2028 is a Tuesday, so the grid opens on Sunday 30 January; 41 days later is
        // 11 March.
        QTest::newRow("leap February") << QDate(2028, 2, 29) << int(F::Month) << QDate(2028, 1, 30) << QDate(2028, 3, 11);
        // October fills five rows, from 27 September to 31 October; the sixth row is still shown
        // and holds only 1 to 7 November.
        QTest::newRow("month ending on Saturday") << QDate(2026, 10, 3) << int(F::Month) << QDate(2026, 9, 27) << QDate(2026, 11, 7);
        QTest::newRow("two weeks from a Sunday") << QDate(2026, 12, 13) << int(F::TwoWeeks) << QDate(2026, 12, 13) << QDate(2026, 12, 26);
        // The last day of the first week gives the same 14 days as its Sunday above: the span
        // starts at the week, not at the focused day.
        QTest::newRow("two weeks from a Saturday") << QDate(2026, 12, 19) << int(F::TwoWeeks) << QDate(2026, 12, 13) << QDate(2026, 12, 26);
        QTest::newRow("week across a year") << QDate(2027, 1, 1) << int(F::Week) << QDate(2026, 12, 27) << QDate(2027, 1, 2);
    }
    void visibleDays()
    {
        QFETCH(QDate, focused);
        QFETCH(int, format);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QList<QDate> days = CalendarDays::visibleDays(focused, CalendarDays::Format(format));
        QCOMPARE(days.first(), first);
        QCOMPARE(days.last(), last);
        // Qt numbers weekdays from Monday as 1, so 7 is Sunday.
        QCOMPARE(days.first().dayOfWeek(), 7);
        QCOMPARE(days.size(), format == CalendarDays::Month ? 42 : format == CalendarDays::TwoWeeks ? 14 : 7);
        QVERIFY(days.contains(focused));
    }

    void rangeEndsAtTheLaterOfItsDateAndFiveYears()
    {
        // Five years on wins here. In the next case five years would give 1 January 2029, which is
        // before the fixed 14 March 2030, so the fixed date is the answer.
        QCOMPARE(CalendarDays::lastDay(QDate(2026, 12, 15)), QDate(2031, 12, 15));
        QCOMPARE(CalendarDays::lastDay(QDate(2024, 1, 1)), QDate(2030, 3, 14));
    }

    void pagesStopAtTheRange()
    {
        CalendarDays days;
        // October 2010 is the first page, so going back leaves the focused day alone, while going
        // forward lands on the first of the next month and not on the 20th.
        days.setFocusedDayKey(QStringLiteral("2010-10-20"));
        QVERIFY(!days.canGoBack());
        days.previousPage();
        QCOMPARE(days.focusedDayKey(), QStringLiteral("2010-10-20"));
        days.nextPage();
        QCOMPARE(days.focusedDayKey(), QStringLiteral("2010-11-01"));
        // Days before the first day are shown but cannot be chosen.
        days.setFocusedDayKey(QStringLiteral("2010-10-20"));
        // 1 October 2010 is a Friday, so the month grid begins on Sunday 26 September.
        const QVariantMap first = days.days().first().toMap();
        QCOMPARE(first.value(QStringLiteral("key")).toString(), QStringLiteral("2010-09-26"));
        QCOMPARE(first.value(QStringLiteral("enabled")).toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestCalendarDays)
#include "tst_calendar_days.moc"
