#pragma once
// Right to left in a real page: each heading, label and line of controls
// (an item whose name ends in "Heading", "Label" or "Line") ends at its
// block's right edge, where a mirrored page starts.
#include "qml_probe.h"

#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <limits>

namespace rtlprobe {

inline constexpr qreal kTolerance = 3;

inline bool marked(const QQuickItem *item)
{
    const QString name = item->objectName();
    return name.endsWith(QLatin1String("Heading")) || name.endsWith(QLatin1String("Label"))
        || name.endsWith(QLatin1String("Line"));
}

// Where the item's content ends on the right, in scene coordinates: a text's
// drawn glyphs, a row's shown children.
inline qreal contentRight(QQuickItem *item)
{
    if (item->inherits("QQuickText")) {
        const qreal painted = item->property("paintedWidth").toReal();
        const qreal left = item->property("leftPadding").toReal();
        const qreal right = item->property("rightPadding").toReal();
        const int align = item->property("effectiveHorizontalAlignment").toInt();
        qreal end = left + painted;
        if (align & Qt::AlignRight)
            end = item->width() - right;
        else if (align & Qt::AlignHCenter)
            end = left + (item->width() - left - right + painted) / 2;
        return item->mapToScene(QPointF(end, 0)).x();
    }
    qreal end = -std::numeric_limits<qreal>::infinity();
    for (QQuickItem *child : item->childItems())
        if (child->isVisible() && child->width() > 0)
            end = std::max(end, child->mapToScene(QPointF(child->width(), 0)).x());
    return std::isfinite(end) ? end : item->mapToScene(QPointF(item->width(), 0)).x();
}

// The block's right edge, less the start margin the item is anchored with
// (a left margin lands on the right, mirrored).
inline qreal blockRight(QQuickItem *item)
{
    QQuickItem *block = item->parentItem();
    qreal margin = 0;
    if (QObject *anchors = item->property("anchors").value<QObject *>())
        margin = anchors->property("leftMargin").toReal();
    // A control's content item stops at its padding.
    if (block->inherits("QQuickControl"))
        margin += block->property("rightPadding").toReal();
    return block->mapToScene(QPointF(block->width(), 0)).x() - margin;
}

// The drawn marked items under `root` that do not end at their block's
// right edge, and the names of all drawn marked items.
struct Placement {
    QStringList misplaced;
    QSet<QString> seen;
};

inline Placement placement(QQuickItem *root)
{
    Placement out;
    for (QQuickItem *item : qmlprobe::allItems(root)) {
        if (!marked(item) || !qmlprobe::drawn(item) || !item->parentItem())
            continue;
        out.seen.insert(item->objectName());
        const qreal gap = blockRight(item) - contentRight(item);
        if (std::abs(gap) > kTolerance)
            out.misplaced << QStringLiteral("%1 \"%2\": %3 px short of the block's right edge")
                                 .arg(item->objectName(), item->property("text").toString())
                                 .arg(gap, 0, 'f', 0);
    }
    return out;
}

// All the named items drawn, and every marked item in place.
inline bool placedForRightToLeft(QQuickItem *root, const QStringList &expected, QString *why)
{
    const Placement found = placement(root);
    QStringList absent;
    for (const QString &name : expected)
        if (!found.seen.contains(name))
            absent << name;
    *why = QStringLiteral("not drawn: [%1]; misplaced: [%2]")
               .arg(absent.join(u", "), found.misplaced.join(u"; "));
    return absent.isEmpty() && found.misplaced.isEmpty();
}

} // namespace rtlprobe
