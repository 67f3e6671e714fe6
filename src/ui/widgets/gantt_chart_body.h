#pragma once

#include "models/record_lists.h"
#include "ui/widgets/gantt_chart_index.h"
#include "ui/widgets/gantt_chart_metrics.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QFutureWatcher>
#include <QQuickItem>
#include <QRectF>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace gantt {
class ChartLayer;
class LabelPool;
} // namespace gantt

// The body of the planning chart: the grid of day cells, the bars, cards and dots of the rows in
// view, the selection of a run of cells and the hit tests of the pointer. Everything it draws
// comes from one index built per load on a worker thread; scrolling only rebuilds the geometry of
// the rows that come into view, batched into one geometry node per layer (see
// gantt_chart_layers.h); the picked run of cells and the keyboard's cursor have small layers of
// their own, so that moving them leaves the rows' geometry alone. Labels, of the rows in view
// only, come from reused places (gantt_chart_labels.h), the records from gantt_chart_input.h.
//
// items, assignments, cases and mileageReports take the planning holder's shared lists (see
// gantt_chart_input.h).
class GanttChartBody : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariant assignments READ assignments WRITE setAssignments NOTIFY assignmentsChanged)
    Q_PROPERTY(QVariant cases READ cases WRITE setCases NOTIFY casesChanged)
    Q_PROPERTY(QVariant mileageReports READ mileageReports WRITE setMileageReports NOTIFY mileageReportsChanged)
    Q_PROPERTY(QDateTime startDate READ startDate WRITE setStartDate NOTIFY windowChanged)
    Q_PROPERTY(QDateTime endDate READ endDate WRITE setEndDate NOTIFY windowChanged)
    Q_PROPERTY(qreal cellWidth READ cellWidth WRITE setCellWidth NOTIFY cellWidthChanged)
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY itemsChanged)
    Q_PROPERTY(int numberOfDays READ numberOfDays NOTIFY windowChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList selectedCells READ selectedCellsForQml NOTIFY selectionChanged)
    Q_PROPERTY(QAbstractListModel *barLabels READ barLabels CONSTANT)
    Q_PROPERTY(QAbstractListModel *cardLabels READ cardLabels CONSTANT)
    // The first row in view (the row headings are placed from it).
    Q_PROPERTY(int firstRowInView READ firstRowInView NOTIFY firstRowInViewChanged)
    // The report under the pointer: its tooltip text and the dot's box, else empty.
    Q_PROPERTY(QString hoveredReportText READ hoveredReportText NOTIFY hoveredReportChanged)
    Q_PROPERTY(QRectF hoveredReportRect READ hoveredReportRect NOTIFY hoveredReportChanged)
    // The cell cursor of the keyboard (row -1 before the body first had the focus), and the record
    // of its row picked by Ctrl+arrows: {kind, index}, else empty.
    Q_PROPERTY(int cursorRow READ cursorRow NOTIFY cursorChanged)
    Q_PROPERTY(int cursorColumn READ cursorColumn NOTIFY cursorChanged)
    Q_PROPERTY(QVariantMap pickedElement READ pickedElement NOTIFY cursorChanged)

public:
    static constexpr qreal kRowHeight = GanttChartMetrics::kRowHeight;

    explicit GanttChartBody(QQuickItem *parent = nullptr);
    ~GanttChartBody() override;

    QVariant items() const { return m_items; }
    void setItems(const QVariant &items);
    QVariant assignments() const { return m_assignments; }
    void setAssignments(const QVariant &assignments);
    QVariant cases() const { return m_cases; }
    void setCases(const QVariant &cases);
    QVariant mileageReports() const { return m_mileageReports; }
    void setMileageReports(const QVariant &reports);
    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime &date);
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime &date);
    qreal cellWidth() const { return m_cellWidth; }
    void setCellWidth(qreal width);
    qreal viewTop() const { return m_viewTop; }
    void setViewTop(qreal top);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);
    int rowCount() const { return int(m_itemIds.size()); }
    int numberOfDays() const;
    // The index is of the lists now given and has the rows whose shapes are built.
    bool ready() const { return m_ready; }
    bool isSelecting() const { return m_isSelecting; }
    QVariantList selectedCellsForQml() const;
    QAbstractListModel *barLabels() const;
    QAbstractListModel *cardLabels() const;
    int firstRowInView() const { return m_firstRowInView; }
    QString hoveredReportText() const { return m_hoveredReportText; }
    QRectF hoveredReportRect() const { return m_hoveredReportRect; }
    int cursorRow() const { return m_cursorRow; }
    int cursorColumn() const { return m_cursorColumn; }
    QVariantMap pickedElement() const;

    // Where a record is drawn in the body, or a null rectangle when it is not drawn (not in the
    // window, no row, or an end before its start). kind: "bar", "card" or "dot".
    Q_INVOKABLE QRectF elementRect(const QString &kind, int index) const;
    // The record drawn topmost at a point of the body: {kind, index}, or an empty map.
    Q_INVOKABLE QVariantMap elementAt(qreal x, qreal y) const;
    Q_INVOKABLE QVariantList shownLabels(const QString &kind) const;
    // The item of a row (what the row heading shows).
    Q_INVOKABLE QVariant itemAt(int row) const;
    Q_INVOKABLE QString itemIdAt(int row) const;
    // The first row of the item of that id, -1 when there is none.
    Q_INVOKABLE int rowOfItem(const QString &id) const;

    // Formats of the chart's texts, United States English: "Dec 14, 2026 9:5", "Mon 14", "Dec".
    static QString formatDateTime(const CivilDateTime &time);
    Q_INVOKABLE static QString dayLabel(const QDateTime &day);
    Q_INVOKABLE static QString monthLabel(const QDateTime &day);
    // 12345.0 km
    static QString reportText(const MileageReport &report);

signals:
    void itemsChanged();
    void assignmentsChanged();
    void casesChanged();
    void mileageReportsChanged();
    void windowChanged();
    void cellWidthChanged();
    void viewChanged();
    void readyChanged();
    void selectionChanged();
    void firstRowInViewChanged();
    void hoveredReportChanged();
    void cursorChanged();
    // A run of cells was picked: its first day's start, its last day's start, the row's item.
    void cellsSelected(const QDateTime &start, const QDateTime &end, const QVariant &item);
    void assignmentTap(const QVariant &assignment);
    void caseTap(const QVariant &caseRecord);
    void mileageReportTap(const QVariant &report);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The keys of the cells: arrows move the cursor over days and rows, Shift+Left/Right extend
    // the run of days as the pointer does, Ctrl+Left/Right pick the row's records in turn,
    // PageUp/PageDown/Home/End take the cursor a page or to the first or last row, Enter
    // opens what is picked or the booking for the run (or the cursor's cell), Escape lets go.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Cell {
        int row;
        int column;
        bool operator==(const Cell &) const = default;
    };
    struct Window {
        std::int64_t from = 0, to = 0; // instants
        std::int64_t firstDayHours = 0;  // the first column's date, in hours
    };

    void scheduleBuild();
    void startBuild();
    void buildIndex(gantt::RowRange rows);
    void updateReady();
    // The index is of the lists now given and has those rows.
    bool indexed(int first, int last) const;
    std::pair<int, int> rowsInView() const;
    void relayout(bool force = false);
    void showLabels(int firstInView, int lastInView);
    void showSelection();
    void showCursor();
    Window window() const;
    QRectF barRect(const gantt::Span &span, int row, const Window &w) const;
    QRectF cardRect(const gantt::Span &span, int row, const Window &w) const;
    QRectF dotRect(const gantt::Point &point, int row, const Window &w) const;
    qreal xOf(std::int64_t hours, const Window &w) const;
    int columnAt(qreal x) const;
    void hoverCell(int row, int column);
    void tapCell();
    void updateHover(const QPointF &position);
    void setHoveredReport(int index, const QRectF &rect);
    // A record under the pointer or picked from the keyboard; QML sees it as {kind, index}.
    enum class HitKind { None, Bar, Card, Dot };
    struct Hit {
        HitKind kind = HitKind::None;
        int index = -1;
        bool isEmpty() const { return kind == HitKind::None; }
        bool operator==(const Hit &) const = default;
    };
    Hit hitAt(qreal x, qreal y) const;
    QRectF rectOf(const Hit &hit) const;
    static QVariantMap toMap(const Hit &hit);
    void emitTap(const Hit &hit);
    void moveCursor(int rows, int columns, bool extend);
    void pickElement(int step);
    void cursorMoved();

    int m_cursorRow = -1;
    int m_cursorColumn = 0;
    Hit m_picked;

    QVariant m_items, m_assignments, m_cases, m_mileageReports;
    std::vector<QString> m_itemIds;
    VehicleList m_vehicleRows;
    QDateTime m_startDate, m_endDate;
    qreal m_cellWidth = 0;
    qreal m_viewTop = 0;
    qreal m_viewHeight = 0;

    std::shared_ptr<const gantt::ChartIndex> m_index;
    QFutureWatcher<std::shared_ptr<const gantt::ChartIndex>> *m_watcher = nullptr;
    bool m_building = false;
    bool m_buildAgain = false;
    bool m_indexCurrent = false; // m_index is of the lists now given
    bool m_ready = false;
    QTimer m_buildTimer;

    // The rows whose shapes are built; rebuilt when the view leaves them or anything changes.
    int m_firstBuilt = 0;
    int m_lastBuilt = -1;
    // The rows whose records' texts are shown: those in view.
    int m_firstLabelled = 0;
    int m_lastLabelled = -1;
    bool m_geometryDirty = true;
    gantt::LabelPool *m_barLabels;
    gantt::LabelPool *m_cardLabels;
    gantt::ChartLayer *m_gridLayer;
    gantt::ChartLayer *m_selectionLayer;
    gantt::ChartLayer *m_barLayer;
    gantt::ChartLayer *m_cardLayer;
    gantt::ChartLayer *m_dotLayer;
    gantt::ChartLayer *m_cursorLayer;
    int m_firstRowInView = 0;

    bool m_isSelecting = false;
    std::vector<Cell> m_selectedCells;
    QTimer m_tapTimer;
    bool m_skipRelease = false;
    QPointF m_pressPosition;

    int m_hoveredReport = -1;
    QString m_hoveredReportText;
    QRectF m_hoveredReportRect;
};
