#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The days that a month, two-week or week calendar shows around its focused day. Weeks start on
// Sunday (the application's one locale is en_US, whatever the machine's); a month shows six rows
// so that its height never changes.
class CalendarDays : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString focusedDay READ focusedDayKey WRITE setFocusedDayKey NOTIFY changed)
    Q_PROPERTY(Format format READ format WRITE setFormat NOTIFY changed)
    // Each day: { key "yyyy-MM-dd", day, inMonth, sunday, today, enabled }.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(int focusedMonth READ focusedMonth NOTIFY changed) // 1 to 12
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    // What the format button offers: the format that a press switches to.
    Q_PROPERTY(QString nextFormatText READ nextFormatText NOTIFY changed)
    Q_PROPERTY(QString todayKey READ todayKey CONSTANT)

public:
    enum Format { Month, TwoWeeks, Week };
    Q_ENUM(Format)

    explicit CalendarDays(QObject *parent = nullptr);

    // The calendar's range: from 16 October 2010 to the later of 14 March 2030 and five years
    // from today (a fixed end would leave "now" outside the calendar).
    static QDate firstDay();
    static QDate lastDay(QDate today);
    // The days shown for `focused` in `format`, first to last.
    static QList<QDate> visibleDays(QDate focused, Format format);

    QString focusedDayKey() const;
    void setFocusedDayKey(const QString &key);
    QDate focused() const { return m_focused; }
    Format format() const { return m_format; }
    void setFormat(Format format);
    QVariantList days() const;
    int focusedMonth() const { return m_focused.month(); }
    bool canGoBack() const;
    bool canGoForward() const;
    QString nextFormatText() const;
    QString todayKey() const;

    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void switchFormat();

signals:
    void changed();

private:
    void focus(QDate day);
    QDate shifted(int direction) const;

    QDate m_today;
    QDate m_focused;
    Format m_format = Month;
};
