#pragma once

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace gantt {

// A pool of label places that a QML Repeater turns into reused Text items: a record that stays in
// view keeps its place (and its laid-out text); places of records that left are handed to the
// records that came in. The pool only grows, up to what the view has needed at once.
class LabelPool : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { XRole = Qt::UserRole + 1, YRole, WidthRole, HeightRole, TextRole, ShownRole, StyleRole, PixelSizeRole, BoldRole };

    struct Label {
        std::int64_t key = -1; // which record and which of its texts
        QRectF rect;
        QString text;
        int style = 0;
        bool shown = false;
        qreal naturalWidth = 0; // the text's width at its style's size
        int pixelSize = 0;      // the style's size, shrunk until the text fits the width
    };

    // The labels' sizes and weights by style: a bar's name and operator, a case's name, part
    // and times.
    static int stylePixelSize(int style) { return style == 1 || style == 4 ? 12 : (style == 3 ? 13 : 14); }
    static bool styleBold(int style) { return style == 0 || style == 2; }
    struct Wanted {
        std::int64_t key;
        QRectF rect;
        int style;
        std::function<QString()> text; // formatted only for labels new in view
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_labels.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void show(const std::vector<Wanted> &wanted);
    // The labels in view, for tests.
    QVariantList shownLabels() const;

private:
    // Measured here once per text instead of by the Text item's own fitting, which lays the text
    // out several times and holds up a fast scroll.
    void measure(Label &label);
    void fit(Label &label);
    // A text's width in a label font, kept: the same names and times come back row after row.
    qreal advance(const QString &text, int style, int pixelSize);

    struct TextInFont {
        QString text;
        int font; // its size and weight (see fontId)
        bool operator==(const TextInFont &) const = default;
        friend size_t qHash(const TextInFont &m, size_t seed = 0) { return qHashMulti(seed, m.text, m.font); }
    };
    QHash<TextInFont, qreal> m_advances;
    std::unordered_map<int, QFontMetricsF> m_metrics;
    std::vector<Label> m_labels;
};

} // namespace gantt
