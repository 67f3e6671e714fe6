/*
 * Reads and writes the service's timestamps and converts them to and from QDateTime. Parsing
 * checks the fixed-width date and time first, then an optional fraction, then the ending: nothing
 * means local time, "Z" means UTC, and an offset is folded into UTC. The folding counts minutes
 * since 1970 with daysFromCivil and turns the day count back into a date with civilFromDays.
 */
#include "models/civil_date_time.h"

#include <QTimeZone>

namespace {

// Back from days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
constexpr void civilFromDays(std::int64_t z, std::int64_t &y, unsigned &m, unsigned &d)
{
    // Moves day 0 to 0000-03-01, so that a leap day falls at the end of a counted year. For
    // 1970-01-01, z is 719468, giving era 4, day 135080 of the era, year 369 of the era and day
    // 306 of the year. That is month index 10, so January 1, and the year is 369 + 1600 + 1 =
    // 1970, the 1 being added for January and February.
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to round down: -1
    // belongs to era -1, not 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = std::int64_t(yoe) + era * 400 + (m <= 2);
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    // The month must be 1 to 12; parse checks that before it calls here.
    return days[month - 1];
}

// Reads exactly n digits at p; -1 when any is not a digit.
inline int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // Characters below '0' wrap round to huge unsigned values, so the one comparison rejects
        // both sides of the digit range.
        const unsigned c = unsigned(p[i]) - '0';
        if (c > 9)
            return -1;
        v = v * 10 + int(c);
    }
    return v;
}

inline char *put(char *p, int v, int n)
{
    // Fills from the last digit backwards, which gives leading zeros: 7 in two places is "07". The
    // value must not be negative, and digits beyond n are lost.
    for (int i = n - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    return p + n;
}

} // namespace

std::optional<CivilDateTime> CivilDateTime::parse(std::string_view s)
{
    // yyyy-MM-ddTHH:mm:ss is 19 characters.
    if (s.size() < 19)
        return std::nullopt;
    const char *p = s.data();
    if (p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':')
        return std::nullopt;
    const int year = digits(p, 4), month = digits(p + 5, 2), day = digits(p + 8, 2);
    const int hour = digits(p + 11, 2), minute = digits(p + 14, 2), second = digits(p + 17, 2);
    // A -1 from digits fails these range checks too. The month is tested before the day because
    // daysInMonth indexes an array with it.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0
        || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;

    size_t i = 19;
    int micro = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const size_t start = i;
        // The scale is the worth of the next digit in microseconds: ".25" gives 200000 + 50000 =
        // 250000. After six digits it reaches 0, so further digits are read but add nothing.
        int scale = 100000;
        while (i < s.size() && unsigned(s[i]) - '0' <= 9) {
            micro += int(s[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == start)
            return std::nullopt;
    }

    if (i == s.size())
        return CivilDateTime(year, month, day, hour, minute, second, micro, false);
    if (s[i] == 'Z' && i + 1 == s.size())
        return CivilDateTime(year, month, day, hour, minute, second, micro, true);
    // The length is tested before s[i + 3] is read. Exactly six characters must remain, so
    // "+02:00" passes and "+0200" does not.
    if ((s[i] != '+' && s[i] != '-') || s.size() - i != 6 || s[i + 3] != ':')
        return std::nullopt;
    const int oh = digits(p + i + 1, 2), om = digits(p + i + 4, 2);
    if (oh < 0 || oh > 23 || om < 0 || om > 59)
        return std::nullopt;
    const int offset = (oh * 60 + om) * (s[i] == '-' ? -1 : 1);

    // Local time minus its offset is UTC.
    const std::int64_t minutes = daysFromCivil(year, unsigned(month), unsigned(day)) * 1440 + hour * 60
        + minute - offset;
    // A negative remainder borrows a day. 1970-01-01T01:00:00+02:00 gives -60 minutes, which
    // becomes day -1 and minute 1380, so 1969-12-31 23:00 UTC.
    std::int64_t days = minutes / 1440, rest = minutes % 1440;
    if (rest < 0) {
        rest += 1440;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    // Only the first and last hours of the range can leave it; such a time could not be written
    // back in the form it came in.
    if (y < 0 || y > 9999)
        return std::nullopt;
    return CivilDateTime(int(y), int(m), int(d), int(rest / 60), int(rest % 60), second, micro, true);
}

std::optional<CivilDateTime> CivilDateTime::parse(const QString &text)
{
    // Needs a name of its own, since the string view points into this buffer while parse runs.
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

CivilDateTime CivilDateTime::fromQDateTime(const QDateTime &dateTime)
{
    const bool utc = dateTime.timeSpec() != Qt::LocalTime;
    const QDateTime t = utc ? dateTime.toUTC() : dateTime;
    const QDate d = t.date();
    const QTime tm = t.time();
    // QTime resolves milliseconds only, so the last three digits of the microseconds are zero.
    return CivilDateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec() * 1000, utc);
}

QString CivilDateTime::toString() const
{
    // The longest result is 30 characters: a signed six-digit year, six microsecond digits and the
    // "Z".
    char buf[40];
    char *p = buf;
    if (m_year >= 0 && m_year <= 9999) {
        p = put(p, m_year, 4);
    } else {
        // Years beyond four digits (only a time built in the client can have one) in ISO 8601's
        // expanded form.
        *p++ = m_year < 0 ? '-' : '+';
        p = put(p, m_year < 0 ? -m_year : m_year, 6);
    }
    *p++ = '-';
    p = put(p, m_month, 2);
    *p++ = '-';
    p = put(p, m_day, 2);
    *p++ = 'T';
    p = put(p, m_hour, 2);
    *p++ = ':';
    p = put(p, m_minute, 2);
    *p++ = ':';
    p = put(p, m_second, 2);
    *p++ = '.';
    // 250000 microseconds are written as ".250", 1500 as ".001500".
    p = put(p, m_microsecond / 1000, 3);
    if (m_microsecond % 1000)
        p = put(p, m_microsecond % 1000, 3);
    if (m_utc)
        *p++ = 'Z';
    return QString::fromLatin1(buf, p - buf);
}

QDateTime CivilDateTime::toQDateTime() const
{
    return QDateTime(QDate(m_year, m_month, m_day), QTime(m_hour, m_minute, m_second, m_microsecond / 1000),
                     m_utc ? Qt::UTC : Qt::LocalTime);
}

QDateTime CivilDateTime::toShownDateTime() const
{
    return QDateTime(QDate(m_year, m_month, m_day), QTime(m_hour, m_minute, m_second, m_microsecond / 1000),
                     Qt::LocalTime);
}

size_t qHash(const CivilDateTime &t, size_t seed) noexcept
{
    const std::int64_t days = daysFromCivil(t.year(), unsigned(t.month()), unsigned(t.day()));
    // Doubling leaves the lowest bit for the UTC flag, so 08:00 and 08:00Z give different numbers,
    // just as they compare unequal.
    const std::int64_t us = ((days * 86400 + t.hour() * 3600 + t.minute() * 60 + t.second()) * 1000000
                             + t.microsecond()) * 2 + (t.isUtc() ? 1 : 0);
    return qHash(us, seed);
}

QLatin1String shortMonthName(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QLatin1String(names[month - 1]) : QLatin1String();
}
