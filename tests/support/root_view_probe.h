#pragma once
// What the tests of the program's whole root view look for in its window:
// items a viewer sees (shown all the way up, inside the window), texts,
// buttons by title, and the fonts the program ships.
#include "config/app_styles.h"
#include "config/router/router.h"
#include "qml_probe.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtTest>

namespace rootview {

// The fonts the program ships, as it loads them.
inline void loadFonts()
{
    AppStyles::useShippedFonts();
}

// Visible all the way up and not faded out.
inline bool isShown(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.01)
            return false;
    return true;
}

inline QRectF windowRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline QPoint centreOf(const QQuickItem *item)
{
    return windowRect(item).center().toPoint();
}

// How much of an item must lie inside the window to count as shown.
enum class Fit { Whole, Partly, Anywhere };

// A shown Text with exactly `text`, wholly (or partly) inside the window.
inline QQuickItem *shownText(QQuickWindow *window, const QString &text, Fit fit = Fit::Whole)
{
    const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
    for (QQuickItem *item : qmlprobe::allItems(window->contentItem())) {
        if (!item->inherits("QQuickText") || item->property("text").toString() != text)
            continue;
        const QRectF r = windowRect(item);
        if (isShown(item) && !r.isEmpty()
            && (fit == Fit::Anywhere || (fit == Fit::Whole ? inside.contains(r) : inside.intersects(r))))
            return item;
    }
    return nullptr;
}

// A shown item named `name`, by default at least partly inside the window.
inline QQuickItem *shownNamed(QQuickWindow *window, const char *name, Fit fit = Fit::Partly)
{
    const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
    for (QQuickItem *item : qmlprobe::allNamed(window->contentItem(), QString::fromLatin1(name))) {
        if (!isShown(item))
            continue;
        const QRectF r = windowRect(item);
        if (fit == Fit::Anywhere || (fit == Fit::Whole ? inside.contains(r) : inside.intersects(r)))
            return item;
    }
    return nullptr;
}

// A shown button whose `title` is `title`.
inline QQuickItem *shownButton(QQuickWindow *window, const QString &title)
{
    for (QQuickItem *item : qmlprobe::allItems(window->contentItem()))
        if (item->property("title").toString() == title && isShown(item))
            return item;
    return nullptr;
}

// What a screen reader is told of `item`, or of the control it sits in: empty
// when neither reads as a named control.
inline QString accessibleControlName(QQuickItem *item)
{
    static const QSet<QAccessible::Role> controls { QAccessible::Button, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::Slider, QAccessible::EditableText, QAccessible::ComboBox,
        QAccessible::PageTab, QAccessible::MenuItem, QAccessible::Link, QAccessible::SpinBox };
    for (QQuickItem *i : { item, item->parentItem() }) {
        QAccessibleInterface *face = i ? QAccessible::queryAccessibleInterface(i) : nullptr;
        if (face && controls.contains(face->role()) && !face->text(QAccessible::Name).trimmed().isEmpty())
            return face->text(QAccessible::Name);
    }
    return {};
}

// The names a screen reader reads for the shown controls under `root`, in
// the order of the items, each once.
inline QStringList shownControlNames(QQuickItem *root)
{
    QStringList names;
    for (QQuickItem *item : qmlprobe::allItems(root)) {
        QAccessibleInterface *face = isShown(item) ? QAccessible::queryAccessibleInterface(item) : nullptr;
        const QString name
            = face && face->role() == QAccessible::Button ? face->text(QAccessible::Name) : QString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

// The accessible face of the shown control a screen reader reads as `name`.
inline QAccessibleInterface *shownControl(QQuickWindow *window, const QString &name)
{
    for (QQuickItem *item : qmlprobe::allItems(window->contentItem())) {
        QAccessibleInterface *face = isShown(item) ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (face && face->role() == QAccessible::Button && face->text(QAccessible::Name) == name)
            return face;
    }
    return nullptr;
}

// Shown items that take clicks or typing but read as no named control: an
// area with the hand cursor, a Qt Quick control, a text field.
inline QStringList unnamedControls(QQuickWindow *window)
{
    QStringList found;
    for (QQuickItem *item : qmlprobe::allItems(window->contentItem())) {
        if (!isShown(item) || !item->isEnabled())
            continue;
        const bool tappable
            = item->inherits("QQuickMouseArea") && item->cursor().shape() == Qt::PointingHandCursor;
        const bool control = item->inherits("QQuickAbstractButton") || item->inherits("QQuickSlider")
            || item->inherits("QQuickTextInput") || item->inherits("QQuickComboBox");
        if ((tappable || control) && accessibleControlName(item).isEmpty()) {
            const QRectF r = windowRect(item);
            found << QStringLiteral("%1 '%2' in %3 at %4,%5")
                         .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                             item->parentItem()
                                 ? QString::fromLatin1(item->parentItem()->metaObject()->className())
                                 : QString())
                         .arg(r.x())
                         .arg(r.y());
        }
    }
    return found;
}

// A page the accessibility walk opens: its path, its route argument (none
// for pages reached with a cleared stack) and an item it shows once loaded.
struct WalkStop {
    const char *path;
    QVariant args;
    const char *shown = nullptr;
};

// Opens each page through the program's router and fails the test at the
// first one with a control that reads as no named control.
inline void walkExpectingNamedControls(QQuickWindow *window, const QList<WalkStop> &stops)
{
    Router &router = Router::instance();
    for (const WalkStop &stop : stops) {
        // A cleared stack takes no arguments: pages with some are pushed.
        router.go(QString::fromLatin1(stop.path), stop.args, !stop.args.isValid());
        QTRY_COMPARE(router.currentPath(), QString::fromLatin1(stop.path));
        if (stop.shown)
            QTRY_VERIFY2_WITH_TIMEOUT(shownNamed(window, stop.shown, Fit::Anywhere), stop.shown, 15000);
        QTest::qWait(800); // pictures, fades and the rest of the page settle
        const QStringList unnamed = unnamedControls(window);
        QVERIFY2(unnamed.isEmpty(),
            qPrintable(
                QString::fromLatin1(stop.path) + QStringLiteral(": ") + unnamed.join(QStringLiteral("; "))));
    }
}

} // namespace rootview
