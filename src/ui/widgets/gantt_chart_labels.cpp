#include "ui/widgets/gantt_chart_labels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <optional>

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
constexpr qsizetype kAdvancesKept = 20000;

QFont labelFont(int style, int pixelSize)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(LabelPool::styleBold(style));
    return font;
}

// The fonts' ids: a label's font is its size and weight.
int fontId(int pixelSize, bool bold)
{
    return pixelSize * 2 + (bold ? 1 : 0);
}

} // namespace

qreal LabelPool::advance(const QString &text, int style, int pixelSize)
{
    const int font = fontId(pixelSize, styleBold(style));
    const TextInFont key{text, font};
    if (const auto known = m_advances.constFind(key); known != m_advances.cend())
        return *known;
    auto metrics = m_metrics.find(font);
    if (metrics == m_metrics.end())
        metrics = m_metrics.emplace(font, QFontMetricsF(labelFont(style, pixelSize))).first;
    const qreal width = metrics->second.horizontalAdvance(text);
    if (m_advances.size() >= kAdvancesKept)
        m_advances.clear(); // a long scroll through ever new texts keeps no more than these
    m_advances.insert(key, width);
    return width;
}

void LabelPool::measure(Label &label)
{
    label.naturalWidth = advance(label.text, label.style, stylePixelSize(label.style));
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
    while (size > kSmallestPixelSize && advance(label.text, label.style, size) > room)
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
    // A place handed to a label with the text and font it already shows is not laid out again,
    // and one in the same font is laid out once (each change of text, size or weight lays the
    // text out anew): free places are taken by text and font first, then by font, then any.
    const auto fontOf = [](const Label &l) { return fontId(l.pixelSize, styleBold(l.style)); };
    QHash<TextInFont, std::vector<size_t>> freeByText;
    QHash<int, std::vector<size_t>> freeByFont;
    // Sorted only when a label needs a place (a relayout that only moves the labels hands none over).
    if (std::find(placed.begin(), placed.end(), false) != placed.end()) {
        for (auto it = free.rbegin(); it != free.rend(); ++it) {
            const Label &l = m_labels[*it];
            freeByText[TextInFont{l.text, fontOf(l)}].push_back(*it);
            freeByFont[fontOf(l)].push_back(*it);
        }
    }
    std::vector<bool> taken(m_labels.size(), false);
    const auto takeFrom = [&taken](auto &buckets, const auto &key) -> std::optional<size_t> {
        const auto bucket = buckets.find(key);
        while (bucket != buckets.end() && !bucket->empty()) {
            const size_t slot = bucket->back();
            bucket->pop_back();
            if (!taken[slot])
                return slot;
        }
        return std::nullopt;
    };
    size_t nextFree = 0; // the last resort: free places in order, skipping those taken
    const auto takeFree = [&](const Label &l) {
        std::optional<size_t> slot = takeFrom(freeByText, TextInFont{l.text, fontOf(l)});
        if (!slot)
            slot = takeFrom(freeByFont, fontOf(l));
        for (; !slot && nextFree < free.size(); ++nextFree) {
            if (!taken[free[nextFree]])
                slot = free[nextFree];
        }
        if (slot)
            taken[*slot] = true;
        return slot;
    };
    std::vector<Label> added;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (placed[i])
            continue;
        const Wanted &w = wanted[i];
        Label l{w.key, w.rect, w.text(), w.style, true};
        measure(l);
        if (const std::optional<size_t> slot = takeFree(l)) {
            m_labels[*slot] = std::move(l);
            emit dataChanged(index(int(*slot)), index(int(*slot)));
        } else {
            added.push_back(std::move(l));
        }
    }
    for (const size_t slot : free) {
        Label &l = m_labels[slot];
        if (!taken[slot] && l.shown) {
            l.shown = false;
            l.key = -1;
            emit dataChanged(index(int(slot)), index(int(slot)), {ShownRole});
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
