#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QRgb>

#include <vector>

// The planning chart's drawing: flat lists of rectangles and circles, each list one layer
// item and one geometry node with vertex colours (rectangle nodes on the software renderer,
// which draws no custom geometry).
namespace gantt {

struct Shape {
    QRectF rect;
    QRgb color; // with alpha
    bool circle = false;
};
using Shapes = std::vector<Shape>;

// Shapes in a layer's own coordinates, which start at `top` of the body (far down a long list
// a float vertex would lose the pixels; the layer's transform adds `top` back), cut to
// `bounds` (given in the body's coordinates). Circles are kept whole, or dropped when wholly
// outside.
class ShapeList {
public:
    ShapeList(qreal top, const QRectF &bounds) : m_top(top), m_bounds(bounds.translated(0, -top)) {}
    void add(QRectF rect, QRgb color, bool circle = false);
    qreal top() const { return m_top; }
    Shapes take() { return std::move(m_shapes); }

private:
    qreal m_top;
    QRectF m_bounds;
    Shapes m_shapes;
};

// One layer of the body: what it is given is drawn until it is given something else, so that
// a layer that did not change (the rows while the selection moves) keeps its vertices.
class ChartLayer : public QQuickItem {
    Q_OBJECT
public:
    ChartLayer(QQuickItem *body, qreal z, qreal opacity = 1.0);
    void show(ShapeList shapes);
    void clear();
    const Shapes &shapes() const { return m_shapes; }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    Shapes m_shapes;
    qreal m_top = 0;
};

// Builds the scene-graph subtree for a list of shapes, offset by `top`.
QSGNode *buildShapes(QQuickWindow *window, QSGNode *old, const Shapes &shapes, qreal top);

} // namespace gantt
