#include "models/civil_date_time.h"
#include "ui/widgets/gantt_chart_index.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

// The index reads a load's UTC times through a clock that asks the zone once per day; it must
// give each time the same local instant as asking the zone for that time alone.
class TstChartTimes : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setZone(m_zoneBefore); }
    void initTestCase() { m_zoneBefore = qgetenv("TZ"); }

    void aDayAtATimeGivesEachTimeItsOwnInstant_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // Summer time changes an hour each way, north and south; Lord Howe changes by half an
        // hour; Apia skipped 30 December 2011 and kept summer time across it; Kathmandu's offset
        // is not whole hours; UTC has no changes at all.
        for (const char *zone : {"Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe", "Pacific/Apia",
                                 "Asia/Kathmandu", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
    }

    void aDayAtATimeGivesEachTimeItsOwnInstant()
    {
        QFETCH(QByteArray, zone);
        setZone(zone);
        gantt::LocalClock clock;
        // Every 17 minutes and 13 seconds through two years, so that every hour of the days
        // around each change is met at several minutes.
        const QDateTime from(QDate(2011, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(2013, 1, 1), QTime(0, 0), Qt::UTC);
        for (QDateTime t = from; t < to; t = t.addSecs(17 * 60 + 13)) {
            const CivilDateTime utc = CivilDateTime::fromQDateTime(t);
            QVERIFY(utc.isUtc());
            const std::int64_t expected = gantt::localInstantOf(utc);
            const std::int64_t got = clock.instantOf(utc);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("%1 in %2: %3 against %4")
                                     .arg(t.toString(Qt::ISODate), QString::fromLatin1(zone))
                                     .arg(got)
                                     .arg(expected)));
        }
        // A time read without a zone is its wall-clock time as written, in any zone.
        const CivilDateTime wall(2011, 3, 27, 2, 30);
        QCOMPARE(clock.instantOf(wall), gantt::localInstantOf(wall));
    }

    // The zone set here is the one the conversions use (else the test above compares nothing).
    void theZoneSetIsTheOneAsked()
    {
        setZone("Europe/Berlin");
        gantt::LocalClock clock;
        const CivilDateTime summer(2026, 7, 1, 12, 0, 0, 0, true);
        const CivilDateTime winter(2026, 1, 1, 12, 0, 0, 0, true);
        QCOMPARE(clock.instantOf(summer) - gantt::localInstantOf(CivilDateTime(2026, 7, 1, 12, 0)), 2 * 3600);
        QCOMPARE(clock.instantOf(winter) - gantt::localInstantOf(CivilDateTime(2026, 1, 1, 12, 0)), 3600);
    }

private:
    static void setZone(const QByteArray &zone)
    {
        if (zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    }

    QByteArray m_zoneBefore;
};

QTEST_GUILESS_MAIN(TstChartTimes)
#include "tst_chart_times.moc"
