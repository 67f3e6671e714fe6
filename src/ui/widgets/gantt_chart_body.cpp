#include "ui/widgets/gantt_chart_body.h"

#include "models/record_lists.h"
#include "ui/style/palette.h"
#include "ui/widgets/gantt_chart_input.h"
#include "ui/widgets/gantt_chart_labels.h"
#include "ui/widgets/gantt_chart_layers.h"
#include "util/off_thread.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <tuple>
#include <cmath>

using gantt::ChartIndex;
using gantt::Point;
using gantt::Span;

namespace {

constexpr int kRowMargin = 3; // rows built above and below the view
// The rows indexed first above and below the built ones, so that a short scroll finds them.
constexpr int kFirstIndexMargin = 30;
constexpr qreal kCardMinWidth = 120;
constexpr qreal kPad = 6;

const char *const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// `top` laid over the opaque `ground`, as one opaque colour: the cells' grounds and lines are
// drawn opaque over the card they lie on, which the software renderer fills much faster than
// translucent shapes (and the scene graph batches without blending).
QRgb over(QRgb top, QRgb ground)
{
    const int a = qAlpha(top);
    auto mix = [a](int t, int g) { return (t * a + g * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(ground)), mix(qGreen(top), qGreen(ground)), mix(qBlue(top), qBlue(ground)));
}

// The rows' grounds: the card's colour, every other row darkened.
const QRgb kEvenGround = MyColors::backgroundCard;
const QRgb kOddGround = over(MyColors::chartOddRow, kEvenGround);

std::int64_t labelKey(int kind, int index, int part) { return (std::int64_t(index) * 8 + kind) * 8 + part; }

// Where a bar's or card's name and times go (top and height; an empty place is left out). A
// record with the whole row keeps its places; one sharing the row in a lane gets a compact
// line for each that its height holds, the name first.
struct LabelPlaces {
    QRectF name, times;
};
struct Place {
    qreal offset, height; // the name's offset from the top; the times' from the bottom
};
LabelPlaces labelPlaces(const QRectF &r, int lanes, Place name, Place times)
{
    if (lanes == 1)
        return {QRectF(0, r.top() + name.offset, 1, name.height), QRectF(0, r.bottom() - times.offset, 1, times.height)};
    const qreal h = r.height();
    if (h >= 38)
        return {QRectF(0, r.top() + 5, 1, 18), QRectF(0, r.bottom() - 16, 1, 14)};
    if (h >= 14)
        return {QRectF(0, r.top() + 3, 1, h - 5), QRectF()};
    return {};
}

} // namespace

// ---- body

GanttChartBody::GanttChartBody(QQuickItem *parent)
    : QQuickItem(parent), m_barLabels(new gantt::LabelPool(this)), m_cardLabels(new gantt::LabelPool(this)),
      // In drawing order: the cells, the run of them picked, the bars (their labels are z 1), the
      // cards (z 2, their labels z 3), the dots (z 4), the keyboard's cursor over all.
      m_gridLayer(new gantt::ChartLayer(this, 0)), m_selectionLayer(new gantt::ChartLayer(this, 0)),
      m_barLayer(new gantt::ChartLayer(this, 0)), m_cardLayer(new gantt::ChartLayer(this, 2, 0.8)),
      m_dotLayer(new gantt::ChartLayer(this, 4)), m_cursorLayer(new gantt::ChartLayer(this, 5))
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_buildTimer.setSingleShot(true);
    m_buildTimer.setInterval(0);
    connect(&m_buildTimer, &QTimer::timeout, this, &GanttChartBody::startBuild);
    m_tapTimer.setSingleShot(true);
    connect(&m_tapTimer, &QTimer::timeout, this, &GanttChartBody::tapCell);
}

GanttChartBody::~GanttChartBody() = default;

void GanttChartBody::setItems(const QVariant &items)
{
    m_items = items;
    m_itemIds.clear();
    m_vehicleRows = gantt::sharedListIn<VehicleList>(items, "items");
    if (m_vehicleRows) {
        m_itemIds.reserve(m_vehicleRows->size());
        for (const Vehicle &v : *m_vehicleRows)
            m_itemIds.push_back(v.id());
    }
    emit itemsChanged();
    scheduleBuild();
}

void GanttChartBody::setAssignments(const QVariant &assignments)
{
    m_assignments = assignments;
    emit assignmentsChanged();
    scheduleBuild();
}

void GanttChartBody::setCases(const QVariant &cases)
{
    m_cases = cases;
    emit casesChanged();
    scheduleBuild();
}

void GanttChartBody::setMileageReports(const QVariant &reports)
{
    m_mileageReports = reports;
    emit mileageReportsChanged();
    scheduleBuild();
}

void GanttChartBody::setStartDate(const QDateTime &date)
{
    if (date == m_startDate)
        return;
    m_startDate = date;
    emit windowChanged();
    relayout(true);
}

void GanttChartBody::setEndDate(const QDateTime &date)
{
    if (date == m_endDate)
        return;
    m_endDate = date;
    emit windowChanged();
    relayout(true);
}

void GanttChartBody::setCellWidth(qreal width)
{
    if (qFuzzyCompare(width, m_cellWidth))
        return;
    m_cellWidth = width;
    emit cellWidthChanged();
    relayout(true);
}

void GanttChartBody::setViewTop(qreal top)
{
    if (qFuzzyCompare(top, m_viewTop))
        return;
    m_viewTop = top;
    emit viewChanged();
    relayout();
}

void GanttChartBody::setViewHeight(qreal height)
{
    if (qFuzzyCompare(height, m_viewHeight))
        return;
    m_viewHeight = height;
    emit viewChanged();
    relayout();
}

int GanttChartBody::numberOfDays() const
{
    if (!m_startDate.isValid() || !m_endDate.isValid())
        return 0;
    return int(m_startDate.msecsTo(m_endDate) / 86400000);
}

QVariantList GanttChartBody::selectedCellsForQml() const
{
    QVariantList out;
    for (const Cell &c : m_selectedCells)
        out.append(QVariantMap{{QStringLiteral("row"), c.row}, {QStringLiteral("column"), c.column}});
    return out;
}

QVariant GanttChartBody::itemAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QVariant::fromValue((*m_vehicleRows)[size_t(row)]);
}

QAbstractListModel *GanttChartBody::barLabels() const { return m_barLabels; }

QAbstractListModel *GanttChartBody::cardLabels() const { return m_cardLabels; }

QString GanttChartBody::itemIdAt(int row) const
{
    return row < 0 || row >= rowCount() ? QString() : m_itemIds[size_t(row)];
}

int GanttChartBody::rowOfItem(const QString &id) const
{
    const auto found = std::find(m_itemIds.begin(), m_itemIds.end(), id);
    return found == m_itemIds.end() ? -1 : int(found - m_itemIds.begin());
}

void GanttChartBody::scheduleBuild()
{
    // The owner sets the four lists one after the other: build once for all of them. Until then
    // the index is of the lists before, and no record is drawn.
    m_indexCurrent = false;
    m_buildTimer.start();
    updateReady();
}

void GanttChartBody::componentComplete()
{
    QQuickItem::componentComplete();
    // The lists given as the chart is made are all set by now: the index is built on the worker
    // while the window's thread goes on making the rest of the chart (the row headings).
    if (m_buildTimer.isActive()) {
        m_buildTimer.stop();
        startBuild();
    }
}

void GanttChartBody::updateReady()
{
    const bool ready = !m_buildTimer.isActive() && indexed(m_firstBuilt, m_lastBuilt);
    if (ready != m_ready) {
        m_ready = ready;
        emit readyChanged();
    }
}

bool GanttChartBody::indexed(int first, int last) const
{
    return m_index && m_indexCurrent && m_index->hasRows(first, last);
}

std::pair<int, int> GanttChartBody::rowsInView() const
{
    const int rows = rowCount();
    return {std::max(0, int(std::floor(m_viewTop / kRowHeight))),
            std::min(rows - 1, int(std::floor((m_viewTop + m_viewHeight) / kRowHeight)))};
}

void GanttChartBody::startBuild()
{
    if (m_building) {
        m_buildAgain = true;
        return;
    }
    // New lists of many rows are indexed for the rows about the view first, and the window shows
    // those rows sooner: of a load's 300,000 records, indexing theirs took half the time of all.
    // The index of all rows follows at once.
    const auto [firstInView, lastInView] = rowsInView();
    const int first = std::max(0, firstInView - kRowMargin - kFirstIndexMargin);
    const int end = std::min(rowCount(), lastInView + 1 + kRowMargin + kFirstIndexMargin);
    if (end > first && (end - first) * 4 < rowCount())
        buildIndex({size_t(first), size_t(end)});
    else
        buildIndex({});
}

void GanttChartBody::buildIndex(gantt::RowRange rows)
{
    gantt::ChartInput input;
    input.itemIds = m_itemIds;
    // The shared lists are taken here and read on the worker.
    input.entries = gantt::sharedListIn<VehicleAssignmentList>(m_assignments, "assignments");
    input.cases = gantt::sharedListIn<CaseList>(m_cases, "cases");
    input.mileageReports = gantt::sharedListIn<MileageReportList>(m_mileageReports, "mileageReports");
    m_building = true;
    if (!m_watcher) {
        m_watcher = new QFutureWatcher<std::shared_ptr<const ChartIndex>>(this);
        connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
            m_building = false;
            try {
                m_index = m_watcher->result();
            } catch (...) {
                m_index.reset();
            }
            if (m_buildAgain) {
                // The lists changed while it was built: no record is drawn from it.
                m_buildAgain = false;
                startBuild();
                return;
            }
            m_indexCurrent = true;
            // Of some rows first: all of them follow.
            if (m_index && !m_index->hasAllRows())
                buildIndex({});
            relayout(true); // and with it, ready
        });
    }
    m_watcher->setFuture(runOffThread([input = std::move(input), rows]() mutable {
        return ChartIndex::build(std::move(input), ChartIndex::kRecordsPerPart, rows);
    }));
}

GanttChartBody::Window GanttChartBody::window() const
{
    Window w;
    if (!m_startDate.isValid())
        return w;
    const CivilDateTime start = CivilDateTime::fromQDateTime(m_startDate.toLocalTime());
    const CivilDateTime end = CivilDateTime::fromQDateTime(m_endDate.toLocalTime());
    w.from = gantt::localInstantOf(start);
    w.to = gantt::localInstantOf(end);
    w.firstDayHours = daysFromCivil(start.year(), unsigned(start.month()), unsigned(start.day())) * 24;
    return w;
}

qreal GanttChartBody::xOf(std::int64_t hours, const Window &w) const
{
    return qreal(hours - w.firstDayHours) * m_cellWidth / 24;
}

// A record's lane: its share of the height that the whole row gives its kind.
QRectF GanttChartBody::barRect(const Span &span, int row, const Window &w) const
{
    const qreal left = xOf(span.startHours, w);
    const qreal height = 100.0 / span.lanes;
    return QRectF(left, row * kRowHeight + 12 + span.lane * height, xOf(span.endHours, w) - left, height);
}

QRectF GanttChartBody::cardRect(const Span &span, int row, const Window &w) const
{
    const qreal left = xOf(span.startHours, w);
    const qreal height = 80.0 / span.lanes;
    return QRectF(left, row * kRowHeight + kRowHeight * 0.17 + span.lane * height,
                  std::max(xOf(span.endHours, w) - left, kCardMinWidth), height);
}

// Dots of one hour stand one below the other, down the row; they shrink only when more of them
// than the row holds share it.
QRectF GanttChartBody::dotRect(const Point &point, int row, const Window &w) const
{
    const qreal height = std::min<qreal>(15, kRowHeight / point.lanes);
    return QRectF(xOf(point.hours, w), row * kRowHeight + point.lane * height, 20, height);
}

namespace {

const char *const kHitKindNames[] = {"", "bar", "card", "dot"};

} // namespace

QVariantMap GanttChartBody::toMap(const Hit &hit)
{
    if (hit.isEmpty())
        return {};
    return {{QStringLiteral("kind"), QLatin1String(kHitKindNames[int(hit.kind)])}, {QStringLiteral("index"), hit.index}};
}

QRectF GanttChartBody::elementRect(const QString &kind, int index) const
{
    for (int k = int(HitKind::Bar); k <= int(HitKind::Dot); ++k) {
        if (kind == QLatin1String(kHitKindNames[k]))
            return rectOf({HitKind(k), index});
    }
    return {};
}

QRectF GanttChartBody::rectOf(const Hit &hit) const
{
    const int index = hit.index;
    if (!m_index || index < 0)
        return {};
    const Window w = window();
    if (hit.kind == HitKind::Bar || hit.kind == HitKind::Card) {
        const bool bar = hit.kind == HitKind::Bar;
        const Span *span = bar ? m_index->bar(index) : m_index->card(index);
        if (!span || span->startInstant > w.to || span->endInstant < w.from)
            return {};
        const int row = bar ? m_index->rowOfBar(index) : m_index->rowOfCard(index);
        return bar ? barRect(*span, row, w) : cardRect(*span, row, w);
    }
    if (hit.kind == HitKind::Dot) {
        const Point *point = m_index->dot(index);
        if (!point || point->instant > w.to || point->instant < w.from)
            return {};
        return dotRect(*point, m_index->rowOfDot(index), w);
    }
    return {};
}

QVariantMap GanttChartBody::elementAt(qreal x, qreal y) const { return toMap(hitAt(x, y)); }

GanttChartBody::Hit GanttChartBody::hitAt(qreal x, qreal y) const
{
    if (!m_index || y < 0 || x < 0 || x >= width())
        return {};
    const int row = int(y / kRowHeight);
    if (row >= m_index->rowCount())
        return {};
    const Window w = window();
    const QPointF p(x, y);
    // Topmost first: dots above cards above bars; within a kind the later record is above.
    const auto dots = m_index->dotsIn(row, w.from, w.to);
    for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
        const QRectF r = dotRect(*it, row, w);
        const QPointF c = r.center();
        if (std::hypot(p.x() - c.x(), p.y() - c.y()) <= r.height() / 2 || r.contains(p))
            return {HitKind::Dot, it->index};
    }
    const auto cards = m_index->cardsIn(row, w.from, w.to);
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        if (cardRect(*it, row, w).contains(p))
            return {HitKind::Card, it->index};
    }
    const auto bars = m_index->barsIn(row, w.from, w.to);
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        if (barRect(*it, row, w).contains(p))
            return {HitKind::Bar, it->index};
    }
    return {};
}

QVariantList GanttChartBody::shownLabels(const QString &kind) const
{
    return kind == QLatin1String("card") ? m_cardLabels->shownLabels() : m_barLabels->shownLabels();
}

QString GanttChartBody::formatDateTime(const CivilDateTime &t)
{
    return QStringLiteral("%1 %2, %3 %4:%5")
        .arg(shortMonthName(std::clamp(t.month(), 1, 12)))
        .arg(t.day())
        .arg(t.year())
        .arg(t.hour())
        .arg(t.minute());
}

QString GanttChartBody::dayLabel(const QDateTime &day)
{
    const QDate d = day.date();
    return QStringLiteral("%1 %2").arg(QLatin1String(kWeekdays[d.dayOfWeek() - 1])).arg(d.day());
}

QString GanttChartBody::monthLabel(const QDateTime &day) { return shortMonthName(day.date().month()); }

QString GanttChartBody::reportText(const MileageReport &report)
{
    // The shortest decimal form; a whole number keeps ".0".
    QString value = QString::number(report.value(), 'g', QLocale::FloatingPointShortest);
    if (!value.contains(u'.') && !value.contains(u'e') && !value.contains(u'n') && !value.contains(u'i'))
        value += QStringLiteral(".0");
    return value + u' ' + report.measuringUnit();
}

void GanttChartBody::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    for (gantt::ChartLayer *layer : {m_gridLayer, m_selectionLayer, m_barLayer, m_cardLayer, m_dotLayer, m_cursorLayer})
        layer->setSize(newGeometry.size());
    if (newGeometry.width() != oldGeometry.width())
        relayout(true);
}

void GanttChartBody::relayout(bool force)
{
    const int rows = rowCount();
    const auto [firstInView, lastInView] = rowsInView();
    if (firstInView != m_firstRowInView) {
        m_firstRowInView = firstInView;
        emit firstRowInViewChanged();
    }
    const bool built = !force && !m_geometryDirty && firstInView >= m_firstBuilt && lastInView <= m_lastBuilt;
    if (built) {
        if (firstInView != m_firstLabelled || lastInView != m_lastLabelled)
            showLabels(firstInView, lastInView);
        return;
    }
    m_geometryDirty = false;
    m_firstBuilt = std::max(0, firstInView - kRowMargin);
    m_lastBuilt = std::min(rows - 1, lastInView + kRowMargin);
    const qreal builtTop = m_firstBuilt * kRowHeight;

    const int days = numberOfDays();
    const qreal w = width();
    const QRectF bounds(0, builtTop, w, std::max<qreal>(0, (m_lastBuilt - m_firstBuilt + 1) * kRowHeight));
    gantt::ShapeList grid(builtTop, bounds), bars(builtTop, bounds), cards(builtTop, bounds), dots(builtTop, bounds);

    const Window win = window();
    // The cells: the rows' grounds and lines (the picked run of them has its own layer above).
    // Every row has its ground here, the card's colour too: no card is drawn under the rows
    // (see GanttChart.qml), since a full layer more costs the software rasteriser dearly.
    for (int row = m_firstBuilt; row <= m_lastBuilt; ++row) {
        const qreal top = row * kRowHeight;
        const QRgb ground = row % 2 == 1 ? kOddGround : kEvenGround;
        grid.add(QRectF(0, top, w, kRowHeight), ground);
        for (int c = 0; c < days; ++c)
            grid.add(QRectF((c + 1) * m_cellWidth - 1, top, 1, kRowHeight), over(MyColors::chartGridLine, ground));
        grid.add(QRectF(0, top + kRowHeight - 1, w, 1), over(MyColors::chartGridLine, ground));
    }
    for (int row = m_firstBuilt; row <= m_lastBuilt; ++row) {
        if (!indexed(row, row))
            continue;
        for (const Span &s : m_index->barsIn(row, win.from, win.to)) {
            const QRectF r = barRect(s, row, win);
            bars.add(r, MyColors::chartRecord);
            bars.add(QRectF(r.left(), r.top(), r.width(), std::min<qreal>(4, r.height() / 4)), MyColors::accent);
        }
        for (const Span &s : m_index->cardsIn(row, win.from, win.to)) {
            const QRectF r = cardRect(s, row, win);
            cards.add(r, MyColors::chartRecord);
            cards.add(QRectF(r.left(), r.top(), r.width(), std::min<qreal>(4, r.height() / 4)), MyColors::chartCaseStripe);
        }
        for (const Point &p : m_index->dotsIn(row, win.from, win.to)) {
            const QRectF box = dotRect(p, row, win);
            const qreal d = box.height();
            dots.add(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d), MyColors::chartReportDot, true);
        }
    }
    m_gridLayer->show(std::move(grid));
    m_barLayer->show(std::move(bars));
    m_cardLayer->show(std::move(cards));
    m_dotLayer->show(std::move(dots));
    showLabels(firstInView, lastInView);
    // Their places follow the cell width, the window and the records.
    showSelection();
    showCursor();
    updateReady();
}

// The texts of the records in the rows in view. The shapes are built for a few rows more, so that
// a short scroll needs none, but a text is laid out in its Text item: a fast scroll would lay out
// those of rows it never shows. Its places are handed on as rows come into view.
void GanttChartBody::showLabels(int firstInView, int lastInView)
{
    m_firstLabelled = firstInView;
    m_lastLabelled = lastInView;
    std::vector<gantt::LabelPool::Wanted> barLabels, cardLabels;
    const qreal w = width();
    const Window win = window();
    // The texts of a bar or card stay on its part inside the body: one that began before the
    // window still shows its name.
    auto textSpan = [w](const QRectF &r) {
        const qreal left = std::max<qreal>(r.left(), 0) + kPad;
        return std::pair<qreal, qreal>(left, std::max<qreal>(0, std::min(r.right(), w) - kPad - left));
    };
    for (int row = firstInView; row <= lastInView; ++row) {
        if (!indexed(row, row))
            continue;
        for (const Span &s : m_index->barsIn(row, win.from, win.to)) {
            const QRectF r = barRect(s, row, win);
            const VehicleAssignment *a = &m_index->entries()[size_t(s.index)];
            const auto [textLeft, textWidth] = textSpan(r);
            const LabelPlaces places = labelPlaces(r, s.lanes, {8, 22}, {22, 16});
            if (places.name.height() > 0)
                barLabels.push_back({labelKey(0, s.index, 0), QRectF(textLeft, places.name.top(), textWidth, places.name.height()), 0, [a] {
                                         const QString name = a->assigneeName().value_or(QString());
                                         return name.isEmpty() ? QStringLiteral("Operator Name") : name;
                                     }});
            if (places.times.height() > 0)
                barLabels.push_back({labelKey(0, s.index, 1), QRectF(textLeft, places.times.top(), textWidth, places.times.height()), 1,
                                     [a] { return formatDateTime(a->fromTime()) + QStringLiteral(" - ") + formatDateTime(a->toTime()); }});
        }
        for (const Span &s : m_index->cardsIn(row, win.from, win.to)) {
            const QRectF r = cardRect(s, row, win);
            const Case *c = &m_index->cases()[size_t(s.index)];
            const auto [textLeft, textWidth] = textSpan(r);
            const LabelPlaces places = labelPlaces(r, s.lanes, {7, 20}, {22, 16});
            if (places.name.height() > 0)
                cardLabels.push_back({labelKey(1, s.index, 0), QRectF(textLeft, places.name.top(), textWidth, places.name.height()), 2,
                                      [c] { return c->name().value_or(QStringLiteral("Case name")); }});
            if (s.lanes == 1)
                cardLabels.push_back({labelKey(1, s.index, 1), QRectF(textLeft, r.top() + 29, textWidth, 18), 3,
                                      [c] { return c->comment().value_or(QString()); }});
            if (places.times.height() > 0)
                cardLabels.push_back({labelKey(1, s.index, 2), QRectF(textLeft, places.times.top(), textWidth, places.times.height()), 4,
                                      [c] { return formatDateTime(c->startTime()) + QStringLiteral(" - ") + formatDateTime(c->endTime()); }});
        }
    }
    m_barLabels->show(barLabels);
    m_cardLabels->show(cardLabels);
}

// The picked run of cells, drawn over the cells' grounds and lines as they are drawn (a ground,
// then its right and bottom lines over it), under the records.
void GanttChartBody::showSelection()
{
    if (m_selectedCells.empty()) {
        m_selectionLayer->clear();
        return;
    }
    const auto [low, high] = std::minmax_element(m_selectedCells.begin(), m_selectedCells.end(),
                                                 [](const Cell &a, const Cell &b) { return a.row < b.row; });
    const qreal top = low->row * kRowHeight;
    gantt::ShapeList shapes(top, QRectF(0, top, width(), (high->row - low->row + 1) * kRowHeight));
    const QRgb line = over(MyColors::chartGridLine, MyColors::chartSelected);
    for (const Cell &c : m_selectedCells)
        shapes.add(QRectF(c.column * m_cellWidth, c.row * kRowHeight, m_cellWidth, kRowHeight), MyColors::chartSelected);
    for (const Cell &c : m_selectedCells)
        shapes.add(QRectF((c.column + 1) * m_cellWidth - 1, c.row * kRowHeight, 1, kRowHeight), line);
    for (const Cell &c : m_selectedCells)
        shapes.add(QRectF(c.column * m_cellWidth, c.row * kRowHeight + kRowHeight - 1, m_cellWidth, 1), line);
    m_selectionLayer->show(std::move(shapes));
}

// The keyboard's cell cursor and the record it picked, while the cells have the focus.
void GanttChartBody::showCursor()
{
    if (!hasActiveFocus() || m_cursorRow < 0 || m_cursorRow >= rowCount()) {
        m_cursorLayer->clear();
        return;
    }
    const qreal top = m_cursorRow * kRowHeight;
    gantt::ShapeList shapes(top, QRectF(0, 0, width(), rowCount() * kRowHeight));
    auto outline = [&](const QRectF &r, QRgb color) {
        shapes.add(QRectF(r.left(), r.top(), r.width(), 2), color);
        shapes.add(QRectF(r.left(), r.bottom() - 2, r.width(), 2), color);
        shapes.add(QRectF(r.left(), r.top(), 2, r.height()), color);
        shapes.add(QRectF(r.right() - 2, r.top(), 2, r.height()), color);
    };
    outline(QRectF(m_cursorColumn * m_cellWidth, top, m_cellWidth, kRowHeight), MyColors::accent);
    if (!m_picked.isEmpty())
        outline(rectOf(m_picked).adjusted(-2, -2, 2, 2), MyColors::chartPicked);
    m_cursorLayer->show(std::move(shapes));
}

// ---- pointer

int GanttChartBody::columnAt(qreal x) const
{
    const int days = numberOfDays();
    if (days <= 0 || m_cellWidth <= 0)
        return -1;
    return std::clamp(int(std::floor(x / m_cellWidth)), 0, days - 1);
}

void GanttChartBody::hoverCell(int row, int column)
{
    if (!m_isSelecting || row < 0 || row >= rowCount() || column < 0)
        return;
    const Cell cell{row, column};
    auto &sel = m_selectedCells;
    const bool selected = std::find(sel.begin(), sel.end(), cell) != sel.end();
    const std::vector<Cell> before = sel;
    if (sel.empty()) {
        sel.push_back(cell);
    } else if (column < sel.front().column) {
        // Left of the run: the run starts anew at the hovered cell.
        sel.assign(1, cell);
    } else if (column < sel.back().column) {
        // Inside the run: everything right of the hovered column goes.
        sel.erase(std::remove_if(sel.begin(), sel.end(), [column](const Cell &c) { return c.column > column; }),
                  sel.end());
    } else if (!selected && sel.front().row == row && column > sel.back().column) {
        const int from = sel.back().column + 1;
        for (int c = from; c <= column; ++c)
            sel.push_back({row, c});
    }
    if (sel != before) {
        showSelection();
        emit selectionChanged();
    }
}

void GanttChartBody::tapCell()
{
    if (!m_isSelecting || m_selectedCells.empty())
        return;
    const Cell first = m_selectedCells.front();
    const Cell last = m_selectedCells.back();
    const QDateTime start = m_startDate.addSecs(qint64(first.column) * 24 * 3600);
    const QDateTime end = m_startDate.addSecs(qint64(last.column) * 24 * 3600);
    const QVariant item = itemAt(first.row);
    m_selectedCells.clear();
    m_isSelecting = false;
    showSelection();
    emit selectionChanged();
    setCursor(Qt::ArrowCursor);
    emit cellsSelected(start, end, item);
}

void GanttChartBody::setHoveredReport(int index, const QRectF &rect)
{
    if (index == m_hoveredReport)
        return;
    m_hoveredReport = index;
    m_hoveredReportRect = rect;
    m_hoveredReportText = index >= 0 && m_index ? reportText(m_index->mileageReports()[size_t(index)]) : QString();
    emit hoveredReportChanged();
}

void GanttChartBody::updateHover(const QPointF &position)
{
    if (m_isSelecting) {
        // While a run is being picked the cells take the pointer, also where records lie.
        setHoveredReport(-1, {});
        setCursor(Qt::PointingHandCursor);
        hoverCell(int(position.y() / kRowHeight), columnAt(position.x()));
        return;
    }
    const Hit hit = hitAt(position.x(), position.y());
    if (hit.isEmpty()) {
        setHoveredReport(-1, {});
        setCursor(Qt::ArrowCursor);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    if (hit.kind == HitKind::Dot)
        setHoveredReport(hit.index, rectOf(hit));
    else
        setHoveredReport(-1, {});
}

void GanttChartBody::hoverEnterEvent(QHoverEvent *event) { updateHover(event->position()); }

void GanttChartBody::hoverMoveEvent(QHoverEvent *event) { updateHover(event->position()); }

void GanttChartBody::hoverLeaveEvent(QHoverEvent *) { setHoveredReport(-1, {}); }

void GanttChartBody::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position();
    event->accept();
}

void GanttChartBody::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_skipRelease) {
        m_skipRelease = false;
        return;
    }
    const QPointF p = event->position();
    if (!m_isSelecting) {
        const Hit hit = hitAt(p.x(), p.y());
        if (!hit.isEmpty() && m_index) {
            emitTap(hit);
            return;
        }
    }
    // A single tap on the cells is told apart from a double tap by the double-click interval.
    m_tapTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void GanttChartBody::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    m_skipRelease = true;
    m_tapTimer.stop();
    const QPointF p = event->position();
    if (!m_isSelecting && !hitAt(p.x(), p.y()).isEmpty())
        return; // a double tap on a record is not a second tap on it
    m_selectedCells.clear();
    m_isSelecting = true;
    emit selectionChanged();
    setCursor(Qt::PointingHandCursor);
    hoverCell(int(p.y() / kRowHeight), columnAt(p.x()));
    showSelection();
}

void GanttChartBody::emitTap(const Hit &hit)
{
    const int index = hit.index;
    if (!m_index || index < 0)
        return;
    if (hit.kind == HitKind::Bar)
        emit assignmentTap(QVariant::fromValue(m_index->assignment(index)));
    else if (hit.kind == HitKind::Card)
        emit caseTap(QVariant::fromValue(m_index->cases()[size_t(index)]));
    else if (hit.kind == HitKind::Dot)
        emit mileageReportTap(QVariant::fromValue(m_index->mileageReports()[size_t(index)]));
}

// ---- keys

QVariantMap GanttChartBody::pickedElement() const { return toMap(m_picked); }

void GanttChartBody::cursorMoved()
{
    showSelection();
    showCursor();
    emit cursorChanged();
}

void GanttChartBody::moveCursor(int rows, int columns, bool extend)
{
    const int days = numberOfDays();
    if (m_cursorRow < 0)
        m_cursorRow = std::min(m_firstRowInView, rowCount() - 1);
    const int row = std::clamp(m_cursorRow + rows, 0, rowCount() - 1);
    const int column = std::clamp(m_cursorColumn + columns, 0, days - 1);
    m_picked = {};
    if (extend) {
        // As a double tap on the cursor's cell and the pointer moved on to the next one.
        if (!m_isSelecting) {
            m_selectedCells.clear();
            m_isSelecting = true;
            hoverCell(m_cursorRow, m_cursorColumn);
            emit selectionChanged();
        }
        m_cursorRow = row;
        m_cursorColumn = column;
        hoverCell(row, column);
    } else {
        if (m_isSelecting) {
            m_selectedCells.clear();
            m_isSelecting = false;
            emit selectionChanged();
        }
        m_cursorRow = row;
        m_cursorColumn = column;
    }
    cursorMoved();
}

void GanttChartBody::pickElement(int step)
{
    if (!m_index || m_cursorRow < 0 || m_cursorRow >= m_index->rowCount())
        return;
    // The row's records in the window, from left to right (bars, cards, then dots at one place).
    struct Found {
        qreal x;
        int order;
        Hit hit;
    };
    std::vector<Found> found;
    const Window w = window();
    for (const Span &b : m_index->barsIn(m_cursorRow, w.from, w.to))
        found.push_back({barRect(b, m_cursorRow, w).x(), 0, {HitKind::Bar, b.index}});
    for (const Span &c : m_index->cardsIn(m_cursorRow, w.from, w.to))
        found.push_back({cardRect(c, m_cursorRow, w).x(), 1, {HitKind::Card, c.index}});
    for (const Point &p : m_index->dotsIn(m_cursorRow, w.from, w.to))
        found.push_back({dotRect(p, m_cursorRow, w).x(), 2, {HitKind::Dot, p.index}});
    if (found.empty())
        return;
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return std::tie(a.x, a.order, a.hit.index) < std::tie(b.x, b.order, b.hit.index);
    });
    const auto at = std::find_if(found.begin(), found.end(),
                                 [&](const Found &f) { return f.hit == m_picked; });
    const int n = int(found.size());
    const int next = at == found.end() ? (step > 0 ? 0 : n - 1) : ((int(at - found.begin()) + step) % n + n) % n;
    m_picked = found[size_t(next)].hit;
    m_cursorColumn = columnAt(std::max<qreal>(0, found[size_t(next)].x));
    cursorMoved();
}

void GanttChartBody::keyPressEvent(QKeyEvent *event)
{
    if (rowCount() == 0 || numberOfDays() <= 0) {
        event->ignore();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (ctrl)
            pickElement(step);
        else
            moveCursor(0, step, shift);
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A run of days lies in one row: Shift+Up/Down moves the cursor as the plain keys do.
        moveCursor(event->key() == Qt::Key_Up ? -1 : 1, 0, false);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page as the chart scrolls one: the view less a row, at least a row.
        const int page = std::max(1, int((m_viewHeight - kRowHeight) / kRowHeight));
        moveCursor(event->key() == Qt::Key_PageUp ? -page : page, 0, false);
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        moveCursor(event->key() == Qt::Key_Home ? -rowCount() : rowCount(), 0, false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_picked.isEmpty()) {
            emitTap(m_picked);
        } else if (m_cursorRow >= 0) {
            if (!m_isSelecting) {
                m_selectedCells.assign(1, {m_cursorRow, m_cursorColumn});
                m_isSelecting = true;
            }
            tapCell();
        }
        break;
    case Qt::Key_Escape:
        if (!m_isSelecting && m_picked.isEmpty()) {
            event->ignore();
            return;
        }
        moveCursor(0, 0, false);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void GanttChartBody::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    if (m_cursorRow < 0 && rowCount() > 0)
        m_cursorRow = std::min(m_firstRowInView, rowCount() - 1);
    cursorMoved();
}

void GanttChartBody::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    showCursor();
}
