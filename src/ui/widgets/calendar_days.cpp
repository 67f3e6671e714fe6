/*
 * Works out the days a calendar page shows around the focused day, and moves that day by page or
 * by key. Both kinds of move go through focus, which clamps to the allowed range and signals only
 * a real change; the day list and the paging limits are computed afresh from the focused day and
 * format. Today is read once at construction, so the range stays fixed for the object's life.
 */
#include "ui/widgets/calendar_days.h"

#include <QVariantMap>

namespace {

const QString kKeyFormat = QStringLiteral("yyyy-MM-dd");

// The Sunday on or before `day` (QDate counts Monday 1 to Sunday 7).
QDate weekStart(QDate day)
{
    // Sunday gives 7 % 7 = 0 and stays put; Wednesday gives 3 and goes back three days.
    return day.addDays(-(day.dayOfWeek() % 7));
}

} // namespace

CalendarDays::CalendarDays(QObject *parent)
    : QObject(parent), m_today(QDate::currentDate()), m_focused(m_today)
{
}

QDate CalendarDays::firstDay()
{
    return QDate(2010, 10, 16);
}

QDate CalendarDays::lastDay(QDate today)
{
    // For 1 June 2024 the fixed end wins; for 1 June 2026 the result is 1 June 2031.
    return std::max(QDate(2030, 3, 14), today.addYears(5));
}

QList<QDate> CalendarDays::visibleDays(QDate focused, Format format)
{
    QDate first;
    int count = 0;
    switch (format) {
    case Month:
        first = weekStart(QDate(focused.year(), focused.month(), 1));
        // Six weeks cover any month: at most 6 earlier days plus 31 make 37.
        count = 42;
        break;
    case TwoWeeks:
        first = weekStart(focused);
        count = 14;
        break;
    case Week:
        first = weekStart(focused);
        count = 7;
        break;
    }
    QList<QDate> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(first.addDays(i));
    return out;
}

QString CalendarDays::focusedDayKey() const
{
    return m_focused.toString(kKeyFormat);
}

void CalendarDays::setFocusedDayKey(const QString &key)
{
    const QDate day = QDate::fromString(key, kKeyFormat);
    // An unreadable key leaves the focus as it is; a valid one out of range is clamped.
    if (day.isValid())
        focus(day);
}

void CalendarDays::focus(QDate day)
{
    day = std::clamp(day, firstDay(), lastDay(m_today));
    if (day == m_focused)
        return;
    m_focused = day;
    emit changed();
}

void CalendarDays::setFormat(Format format)
{
    if (format == m_format)
        return;
    m_format = format;
    emit changed();
}

QVariantList CalendarDays::days() const
{
    const QDate last = lastDay(m_today);
    QVariantList out;
    for (const QDate &d : visibleDays(m_focused, m_format)) {
        // Only the month view has days of other months: the shorter formats show whole weeks.
        const bool inMonth = m_format != Month || d.month() == m_focused.month();
        out.append(QVariantMap{{QStringLiteral("key"), d.toString(kKeyFormat)},
                               {QStringLiteral("day"), d.day()},
                               {QStringLiteral("inMonth"), inMonth},
                               {QStringLiteral("sunday"), d.dayOfWeek() == 7},
                               {QStringLiteral("today"), d == m_today},
                               {QStringLiteral("enabled"), d >= firstDay() && d <= last}});
    }
    return out;
}

QDate CalendarDays::shifted(int direction) const
{
    switch (m_format) {
    case Month:
        // Counting from the 1st avoids shortened dates: 31 January goes to 1 February, not to the
        // end of February.
        return QDate(m_focused.year(), m_focused.month(), 1).addMonths(direction);
    case TwoWeeks:
        return m_focused.addDays(14 * direction);
    case Week:
        break;
    }
    return m_focused.addDays(7 * direction);
}

bool CalendarDays::canGoBack() const
{
    // Tests the first day shown, not the focused one. November 2010 starts on 31 October, so it
    // can go back; October's page starts on 26 September, so it cannot.
    return visibleDays(m_focused, m_format).first() > firstDay();
}

bool CalendarDays::canGoForward() const
{
    return visibleDays(m_focused, m_format).last() < lastDay(m_today);
}

void CalendarDays::previousPage()
{
    if (!canGoBack())
        return;
    // A month page focuses its first day; the first page of the range focuses the range's start.
    focus(std::max(shifted(-1), firstDay()));
}

void CalendarDays::nextPage()
{
    if (canGoForward())
        focus(shifted(1));
}

void CalendarDays::switchFormat()
{
    // The focused day is kept. nextFormatText must follow this same cycle, or the button would
    // offer the wrong format.
    setFormat(m_format == Month ? TwoWeeks : m_format == TwoWeeks ? Week : Month);
}

QString CalendarDays::nextFormatText() const
{
    switch (m_format) {
    case Month:
        return QStringLiteral("2 weeks");
    case TwoWeeks:
        return QStringLiteral("Week");
    case Week:
        break;
    }
    return QStringLiteral("Month");
}

QString CalendarDays::todayKey() const
{
    return m_today.toString(kKeyFormat);
}
