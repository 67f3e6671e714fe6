#pragma once

// Items that only views use: a dropdown entry and an entry of the dashboard's activity calendar.
// Neither is read from or written to JSON, and both compare by identity (no operator==).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

class DropDownOption {
    Q_GADGET
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QVariant value READ value CONSTANT)
public:
    DropDownOption() = default;
    DropDownOption(QString label, QVariant value) : m_label(std::move(label)), m_value(std::move(value)) {}

    const QString &label() const { return m_label; }
    // Handed back when the entry is chosen: an id text for persons and teams, a year on the dashboard.
    const QVariant &value() const { return m_value; }

private:
    QString m_label;
    QVariant m_value;
};

enum class ActivityStatus { SCHEDULED, ONGOING, OVERDUE, TASK };

// "SCHEDULED", "ONGOING", "OVERDUE" or "TASK": the calendar labels each status with its name.
QString activityStatusName(ActivityStatus status);

class CalendarActivity {
    Q_GADGET
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(QString statusName READ statusName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
public:
    CalendarActivity() = default;
    CalendarActivity(QDateTime date, ActivityStatus status, QString description)
        : m_date(std::move(date)), m_status(status), m_description(std::move(description))
    {
    }

    const QDateTime &date() const { return m_date; }
    ActivityStatus status() const { return m_status; }
    QString statusName() const { return activityStatusName(m_status); }
    const QString &description() const { return m_description; }

private:
    QDateTime m_date;
    ActivityStatus m_status = ActivityStatus::SCHEDULED;
    QString m_description;
};
