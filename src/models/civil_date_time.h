#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

// A date and time as the service sends it: plain calendar fields plus a flag for UTC. Times are
// held exactly as received (a local time stays local, "Z" stays UTC); only a received offset such
// as "+02:00" is folded into UTC, because the record has nowhere to keep it. Turning the fields
// into a QDateTime is left to the view that needs one: local-time conversion is far too slow to do
// for every entry of a large answer.
class CivilDateTime {
public:
    constexpr CivilDateTime() = default;
    constexpr CivilDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int microsecond = 0, bool utc = false)
        : m_year(year), m_microsecond(microsecond), m_month(std::uint8_t(month)), m_day(std::uint8_t(day)),
          m_hour(std::uint8_t(hour)), m_minute(std::uint8_t(minute)), m_second(std::uint8_t(second)), m_utc(utc)
    {
    }

    // Reads yyyy-MM-ddTHH:mm:ss with an optional fraction of a second (digits past microseconds are
    // dropped) and an optional "Z" or ±HH:MM. Anything else, a field out of range, or an offset
    // time whose UTC falls outside the years 0000 to 9999, gives nullopt.
    static std::optional<CivilDateTime> parse(std::string_view text);
    static std::optional<CivilDateTime> parse(const QString &text);

    // A UTC QDateTime stays UTC; any other is taken as the local time it shows, an offset or zone
    // one is converted to UTC first.
    static CivilDateTime fromQDateTime(const QDateTime &dateTime);

    // yyyy-MM-ddTHH:mm:ss.zzz, three more digits when the microseconds are not zero, "Z" when UTC.
    QString toString() const;
    QDateTime toQDateTime() const;
    // The fields as a local time, for views that show a time as it was written (08:00 for
    // 08:00Z, as the planning chart draws it).
    QDateTime toShownDateTime() const;

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }
    int millisecond() const { return m_microsecond / 1000; }
    int microsecond() const { return m_microsecond; }
    bool isUtc() const { return m_utc; }

    // Field order, so that times of one kind sort chronologically.
    friend constexpr auto operator<=>(const CivilDateTime &, const CivilDateTime &) = default;

private:
    std::int32_t m_year = 1970;
    std::int32_t m_microsecond = 0;
    std::uint8_t m_month = 1;
    std::uint8_t m_day = 1;
    std::uint8_t m_hour = 0;
    std::uint8_t m_minute = 0;
    std::uint8_t m_second = 0;
    bool m_utc = false;
};

size_t qHash(const CivilDateTime &t, size_t seed = 0) noexcept;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// "Jan" to "Dec" for the months 1 to 12, else empty.
QLatin1String shortMonthName(int month);

Q_DECLARE_METATYPE(CivilDateTime)
