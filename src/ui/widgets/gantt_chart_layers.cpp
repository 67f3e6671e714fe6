/*
 * Turns lists of rectangles and circles into scene-graph nodes, one layer item per list. A
 * ShapeList shifts and clips shapes as they are added; ChartLayer::show takes the finished list
 * and requests a repaint, and the scene graph then calls updatePaintNode, which hands the stored
 * shapes to buildShapes. That function updates the tree it returned last time, so `old` must be
 * null or its own earlier result.
 */
#include "ui/widgets/gantt_chart_layers.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRectangleNode>
#include <QSGRendererInterface>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>

#include <cmath>
#include <numbers>

namespace gantt {

void ShapeList::add(QRectF rect, QRgb color, bool circle)
{
    // m_bounds was shifted by the same amount in the constructor, so both are in layer
    // coordinates: with a top of 12000, a rectangle at y 12120 is stored at 120.
    rect.translate(0, -m_top);
    if (circle) {
        if (rect.intersects(m_bounds))
            m_shapes.push_back({rect, color, true});
        return;
    }
    const QRectF r = rect.intersected(m_bounds);
    if (r.width() > 0 && r.height() > 0)
        m_shapes.push_back({r, color, false});
}

ChartLayer::ChartLayer(QQuickItem *body, qreal z, qreal opacity) : QQuickItem(body)
{
    setFlag(ItemHasContents, true);
    setOpacity(opacity);
    setZ(z);
}

void ChartLayer::show(ShapeList shapes)
{
    m_top = shapes.top();
    m_shapes = shapes.take();
    update();
}

void ChartLayer::clear()
{
    if (m_shapes.empty())
        return;
    m_shapes.clear();
    update();
}

QSGNode *ChartLayer::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return buildShapes(window(), old, m_shapes, m_top);
}

namespace {

// Vertex colours are blended as premultiplied, so each channel is scaled by alpha: red 200 at
// alpha 128 becomes 200 * 128 / 255 = 100. Alpha is set first because the other lines read it.
void premultiplied(QRgb c, uchar &r, uchar &g, uchar &b, uchar &a)
{
    a = uchar(qAlpha(c));
    r = uchar(qRed(c) * a / 255);
    g = uchar(qGreen(c) * a / 255);
    b = uchar(qBlue(c) * a / 255);
}

constexpr int kCircleSegments = 16;

// Must match what the loop in buildShapes writes, since the buffer is sized from it: 16 slices of
// 3 vertices make 48 for a circle, two triangles make 6 for a rectangle.
int verticesOf(const Shape &s) { return s.circle ? kCircleSegments * 3 : 6; }

} // namespace

QSGNode *buildShapes(QQuickWindow *window, QSGNode *old, const std::vector<Shape> &shapes, qreal top)
{
    if (!window)
        return old;
    auto *root = static_cast<QSGTransformNode *>(old);
    if (!root) {
        root = new QSGTransformNode;
    }
    QMatrix4x4 m;
    m.translate(0, float(top));
    root->setMatrix(m);

    const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (software) {
        // The software renderer draws no custom geometry: one rectangle node per shape, reused
        // from the last build (making and deleting them on every build costs more than drawing).
        QSGNode *child = root->firstChild();
        for (const auto &s : shapes) {
            auto *node = static_cast<QSGRectangleNode *>(child);
            if (!node) {
                node = window->createRectangleNode();
                root->appendChildNode(node);
            }
            if (node->rect() != s.rect)
                node->setRect(s.rect);
            const QColor color = QColor::fromRgba(s.color);
            if (node->color() != color)
                node->setColor(color);
            // A node just appended has no next sibling, so once the old nodes run out, each
            // further shape creates its own.
            child = node->nextSibling();
        }
        // Fewer shapes than last time leave nodes over: going from 5 to 3 deletes two. The sibling
        // is read before its node is gone.
        while (child) {
            QSGNode *next = child->nextSibling();
            root->removeChildNode(child);
            delete child;
            child = next;
        }
        return root;
    }

    auto *node = static_cast<QSGGeometryNode *>(root->firstChild());
    int count = 0;
    for (const auto &s : shapes)
        count += verticesOf(s);
    if (node && node->geometry()->vertexCount() == 0 && count > 0) {
        // A node without vertices is left out of the renderer's batches, and a node whose
        // geometry grows is not batched anew: one that was empty is replaced, which the renderer
        // sees as a new node (the small layers are empty most of the time).
        root->removeChildNode(node);
        delete node;
        node = nullptr;
    }
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), count);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        root->appendChildNode(node);
    } else {
        node->geometry()->allocate(count);
    }
    QSGGeometry::ColoredPoint2D *v = node->geometry()->vertexDataAsColoredPoint2D();
    for (const auto &s : shapes) {
        uchar r, g, b, a;
        premultiplied(s.color, r, g, b, a);
        if (s.circle) {
            const float cx = float(s.rect.center().x()), cy = float(s.rect.center().y());
            const float radius = float(s.rect.width() / 2);
            // Each slice spans 22.5 degrees, from the centre to two rim points; the last ends at
            // the full turn and closes the circle.
            for (int i = 0; i < kCircleSegments; ++i) {
                const float a0 = float(2 * std::numbers::pi * i / kCircleSegments), a1 = float(2 * std::numbers::pi * (i + 1) / kCircleSegments);
                (v++)->set(cx, cy, r, g, b, a);
                (v++)->set(cx + radius * std::cos(a0), cy + radius * std::sin(a0), r, g, b, a);
                (v++)->set(cx + radius * std::cos(a1), cy + radius * std::sin(a1), r, g, b, a);
            }
            continue;
        }
        const float x0 = float(s.rect.left()), y0 = float(s.rect.top());
        const float x1 = float(s.rect.right()), y1 = float(s.rect.bottom());
        (v++)->set(x0, y0, r, g, b, a);
        (v++)->set(x1, y0, r, g, b, a);
        (v++)->set(x0, y1, r, g, b, a);
        (v++)->set(x1, y0, r, g, b, a);
        (v++)->set(x1, y1, r, g, b, a);
        (v++)->set(x0, y1, r, g, b, a);
    }
    // The vertices were written in place, so the renderer has to be told to take them up again.
    node->markDirty(QSGNode::DirtyGeometry);
    return root;
}

} // namespace gantt
