#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The planning chart's measures that its C++ body and its QML (headings, header, scrolling) both
// lay out from: one constant, readable by QML without a chart at hand.
class GanttChartMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)

public:
    static constexpr qreal kRowHeight = 120;

    using QObject::QObject;
    qreal rowHeight() const { return kRowHeight; }
};
