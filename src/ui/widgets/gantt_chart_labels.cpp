#include "ui/widgets/gantt_chart_labels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>

namespace gantt {

QVariant LabelPool::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_labels.size()))
        return {};
    const Label &l = m_labels[size_t(index.row())];
    switch (role) {
    case XRole: return l.rect.x();
    case YRole: return l.rect.y();
    case WidthRole: return l.rect.width();
    case HeightRole: return l.rect.height();
    case TextRole: return l.text;
    case ShownRole: return l.shown;
    case StyleRole: return l.style;
    case PixelSizeRole: return l.pixelSize;
    case BoldRole: return styleBold(l.style);
    default: return {};
    }
}

QHash<int, QByteArray> LabelPool::roleNames() const
{
    return {{XRole, "labelX"}, {YRole, "labelY"}, {WidthRole, "labelWidth"}, {HeightRole, "labelHeight"},
            {TextRole, "labelText"}, {ShownRole, "shown"}, {StyleRole, "labelStyle"},
            {PixelSizeRole, "labelPixelSize"}, {BoldRole, "labelBold"}};
}

namespace {

constexpr int kSmallestPixelSize = 5;

QFont labelFont(int style, int pixelSize)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(LabelPool::styleBold(style));
    return font;
}

} // namespace

void LabelPool::measure(Label &label)
{
    label.naturalWidth = QFontMetricsF(labelFont(label.style, stylePixelSize(label.style))).horizontalAdvance(label.text);
    fit(label);
}

void LabelPool::fit(Label &label)
{
    const int base = stylePixelSize(label.style);
    const qreal room = label.rect.width();
    if (label.naturalWidth <= room || label.naturalWidth <= 0) {
        label.pixelSize = base;
        return;
    }
    // Widths grow about in step with the size; hinting can make the estimate a little wide.
    int size = std::max(kSmallestPixelSize, int(base * room / label.naturalWidth));
    while (size > kSmallestPixelSize && QFontMetricsF(labelFont(label.style, size)).horizontalAdvance(label.text) > room)
        --size;
    label.pixelSize = size;
}

void LabelPool::show(const std::vector<Wanted> &wanted)
{
    QHash<std::int64_t, size_t> wantedAt;
    wantedAt.reserve(qsizetype(wanted.size()));
    for (size_t i = 0; i < wanted.size(); ++i)
        wantedAt.insert(wanted[i].key, i);
    std::vector<bool> placed(wanted.size(), false);
    std::vector<size_t> free;
    // Labels still in view keep their place; the others give theirs up.
    for (size_t slot = 0; slot < m_labels.size(); ++slot) {
        Label &l = m_labels[slot];
        const auto at = wantedAt.constFind(l.key);
        if (l.shown && at != wantedAt.cend() && !placed[*at]) {
            placed[*at] = true;
            const Wanted &w = wanted[*at];
            if (l.rect != w.rect) {
                const bool resized = l.rect.width() != w.rect.width();
                l.rect = w.rect;
                const int size = l.pixelSize;
                if (resized)
                    fit(l);
                QList<int> roles{XRole, YRole, WidthRole, HeightRole};
                if (l.pixelSize != size)
                    roles.append(PixelSizeRole);
                emit dataChanged(index(int(slot)), index(int(slot)), roles);
            }
            continue;
        }
        free.push_back(slot);
    }
    size_t nextFree = 0;
    std::vector<Label> added;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (placed[i])
            continue;
        const Wanted &w = wanted[i];
        Label l{w.key, w.rect, w.text(), w.style, true};
        measure(l);
        if (nextFree < free.size()) {
            const size_t slot = free[nextFree++];
            m_labels[slot] = std::move(l);
            emit dataChanged(index(int(slot)), index(int(slot)));
        } else {
            added.push_back(std::move(l));
        }
    }
    for (; nextFree < free.size(); ++nextFree) {
        Label &l = m_labels[free[nextFree]];
        if (l.shown) {
            l.shown = false;
            l.key = -1;
            emit dataChanged(index(int(free[nextFree])), index(int(free[nextFree])), {ShownRole});
        }
    }
    if (!added.empty()) {
        beginInsertRows({}, int(m_labels.size()), int(m_labels.size() + added.size() - 1));
        for (Label &l : added)
            m_labels.push_back(std::move(l));
        endInsertRows();
    }
}

QVariantList LabelPool::shownLabels() const
{
    QVariantList out;
    for (const Label &l : m_labels) {
        if (l.shown)
            out.append(QVariantMap{{QStringLiteral("text"), l.text}, {QStringLiteral("rect"), l.rect},
                                   {QStringLiteral("style"), l.style}, {QStringLiteral("pixelSize"), l.pixelSize}});
    }
    return out;
}

} // namespace gantt
