// Where the search, results, filter and profile pages put things for a
// right-to-left reader, checked in the real pages against the stand-in
// service: every heading, label and line of controls starts at its block's
// right edge; the drop-downs show the hint until something is chosen; the
// chosen kind is drawn filled.
#include "config/app_providers.h"
#include "features/main/presentation/provider/main_provider.h"
#include "features/main/presentation/search_page/search_filter_page_state.h"
#include "qml_probe.h"
#include "qml_service_case.h"
#include "qt_quick_leak_suppressions.h"
#include "rtl_probe.h"
#include "tinted_image_provider.h"
#include "ui_qml_loader.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

using qmlprobe::drawn;

namespace {

using namespace rtlprobe;

// The box a text item's glyphs take, in scene coordinates.
QRectF paintedRect(QQuickItem *item)
{
    const qreal painted = item->property("paintedWidth").toReal();
    const qreal high = item->property("paintedHeight").toReal();
    // contentRight is used as a scene x, so the box is measured leftwards from it, and only the
    // vertical position still has to be mapped to the scene.
    const qreal right = contentRight(item);
    const int valign = item->property("verticalAlignment").toInt();
    qreal top = item->property("topPadding").toReal();
    // A text 20 high in an item 40 high starts at 10 when centred. Aligned to the bottom with a
    // padding of 5, it starts at 40 - 5 - 20 = 15. In any other case the top padding set above
    // stands.
    if (valign & Qt::AlignVCenter)
        top = (item->height() - high) / 2;
    else if (valign & Qt::AlignBottom)
        top = item->height() - item->property("bottomPadding").toReal() - high;
    const qreal y = item->mapToScene(QPointF(0, top)).y();
    return QRectF(right - painted, y, painted, high);
}

// What a small window does wrong to its texts: two texts drawn over each
// other, a text running out of the box it is drawn on, a read-only field too
// narrow for its whole text.
QStringList crampedTexts(QQuickItem *page)
{
    QStringList faults;
    // Holds each accepted text with its box, so that a new text is compared only with the earlier
    // ones and a pair is reported once.
    QList<QPair<QQuickItem *, QRectF>> texts;
    // Scene coordinates start at the window's top left corner, so the window's own rectangle is
    // its size placed at the origin.
    const QRectF window(QPointF(), QSizeF(page->window()->size()));
    for (QQuickItem *item : qmlprobe::allItems(page)) {
        if (!drawn(item) || item->opacity() <= 0 || item->property("text").toString().isEmpty())
            continue;
        // The class is tested by name, and inherits() also accepts derived types, so styled fields
        // built on TextInput are caught. Fields take part in the width check only and are never
        // compared with other texts for overlap.
        if (item->inherits("QQuickTextInput")) {
            const qreal room = item->width() - item->property("leftPadding").toReal()
                - item->property("rightPadding").toReal();
            // An editable field scrolls sideways while typing, so only read-only ones must show
            // all their text. With a width of 200 and paddings of 10 on each side the room is 180:
            // a content width of 181 still passes, 182 is a fault.
            if (item->property("readOnly").toBool() && item->property("contentWidth").toReal() > room + 1)
                faults << QStringLiteral("field \"%1\" cut").arg(item->property("text").toString());
            continue;
        }
        if (!item->inherits("QQuickText"))
            continue;
        const QRectF box = paintedRect(item);
        // A text cut by the window's edge, or scrolled out of it, is no fault of the layout, so it
        // is left out of both the box check and the overlap check.
        if (!window.contains(box))
            continue;
        // Walks up to the page, but not including it, and looks at every rectangle on the way, not
        // just the nearest. A text that leaves two nested rectangles is therefore reported twice.
        for (QQuickItem *up = item->parentItem(); up && up != page; up = up->parentItem()) {
            if (!up->inherits("QQuickRectangle"))
                continue;
            // One pixel of slack on each side keeps rounding in the layout from counting as a
            // fault.
            const QRectF ground = up->mapRectToScene(QRectF(QPointF(), up->size())).adjusted(-1, -1, 1, 1);
            if (!ground.contains(box))
                faults << QStringLiteral("\"%1\" runs out of its box").arg(item->property("text").toString());
        }
        for (const auto &[other, otherBox] : std::as_const(texts)) {
            const QRectF both = box.intersected(otherBox);
            // Boxes that merely touch give an area of 0, and a shared corner of 2 by 2 gives 4,
            // which is still accepted. An overlap of 3 by 2 gives 6 and is reported.
            if (both.width() * both.height() > 4)
                faults << QStringLiteral("\"%1\" over \"%2\"")
                              .arg(item->property("text").toString(), other->property("text").toString());
        }
        texts.append({ item, box });
    }
    // An empty list means no fault. Callers compare it with an empty list, so that a failing test
    // prints the faults it found.
    return faults;
}

// The parameter the filter pages are opened with. The genre key is present with a null value,
// which must read as unset, while the rating arrives as an already chosen entry whose name, "7",
// is the text its box must show.
QVariantMap filterParam()
{
    return { { QStringLiteral("page"), 1 }, { QStringLiteral("genre"), QVariant() },
        { QStringLiteral("userSelectedIMDBrate"),
            QVariantMap { { QStringLiteral("id"), 3 }, { QStringLiteral("name"), QStringLiteral("7") } } } };
}

} // namespace

// The service is started once for the whole class and shared by the tests, while each test builds
// its own loader, and with it its own page and window. A slot ending in _data fills the table for
// the test of the same name, which then runs once per row.
class TestSearchLayoutQml : public QObject {
    Q_OBJECT
    QmlServiceCase m_case;

private slots:
    void initTestCase()
    {
        m_case.start({ QStringLiteral("--quiet") }, QStringLiteral("09123456789"));
        // A failed check inside start() returns only from start(), so the failure has to be asked
        // for here. Without this the wait for the init record would go on without a running
        // service.
        if (QTest::currentTestFailed())
            return;
        // The filter's choices come from the init record.
        QCoro::waitFor(AppProviders::instance().mainProvider()->getInitData());
        QVERIFY(AppProviders::instance().mainProvider()->initModel().has_value());
    }

    // QtTest calls this pair around every test, and for a test with a table around each of its
    // rows.
    void init() { QmlServiceCase::beginTest(); }
    void cleanup() { QmlServiceCase::endTest(); }

    void startsAtTheRight_data()
    {
        // An invalid "extra" means that the page is opened without that property. "expected" holds
        // the names of the items whose place is checked.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("expected");
        // The size goes with the page's family: Desktop pages get the wide window, Mobile pages
        // the narrow one.
        const QSize desktop(1200, 800);
        const QSize phone(400, 900);
        QTest::newRow("desktop search") << QStringLiteral("DesktopSearchPage.qml") << QVariant() << desktop
                                        << QStringList { "genresHeading", "posterRowHeading" };
        QTest::newRow("mobile search") << QStringLiteral("MobileSearchPage.qml") << QVariant() << phone
                                       << QStringList { "genresHeading", "posterRowHeading" };
        QTest::newRow("typing search")
            << QStringLiteral("DesktopTypingSearchPage.qml") << QVariant(QStringLiteral("a")) << desktop
            << QStringList { "kindHeading" };
        // The list in "extra" is read by position: the kind first, then the genre, then the
        // searched text. Entries not needed are left off the end or passed as null.
        QTest::newRow("desktop results") << QStringLiteral("DesktopSearchResultPage.qml")
                                         << QVariant(QVariantList { QStringLiteral("movies") }) << desktop
                                         << QStringList { "searchRatingsLine" };
        QTest::newRow("mobile results") << QStringLiteral("MobileSearchResultPage.qml")
                                        << QVariant(QVariantList { QStringLiteral("movies"), QVariant() })
                                        << phone << QStringList { "filtersHeading", "searchRatingsLine" };
        // A text in the third place, with no genre before it, opens the results in flash mode. The
        // first entry then decides the heading: left null it gives the films' heading, "tvshows"
        // in the next row gives the series' one.
        QTest::newRow("mobile flash movies")
            << QStringLiteral("MobileSearchResultPage.qml")
            << QVariant(QVariantList { QVariant(), QVariant(), QStringLiteral("a") }) << phone
            << QStringList { "flashMoviesHeading" };
        QTest::newRow("mobile flash series")
            << QStringLiteral("MobileSearchResultPage.qml")
            << QVariant(QVariantList { QStringLiteral("tvshows"), QVariant(), QStringLiteral("a") }) << phone
            << QStringList { "flashSeriesHeading" };
        // The desktop page is checked for its summary heading too, which the mobile row does not
        // list.
        QTest::newRow("desktop filter")
            << QStringLiteral("DesktopSearchFilterPage.qml") << QVariant(filterParam()) << desktop
            << QStringList { "kindLine", "kindLabel", "ratesLine", "checksLine", "filterLabel",
                   "summaryHeading" };
        QTest::newRow("mobile filter")
            << QStringLiteral("MobileSearchFilterPage.qml") << QVariant(filterParam()) << phone
            << QStringList { "kindLine", "filterLabel", "checkLine" };
        QTest::newRow("desktop profile") << QStringLiteral("DesktopProfilePage.qml") << QVariant() << desktop
                                         << QStringList { "nameLabel", "contactLabel" };
        QTest::newRow("mobile profile") << QStringLiteral("MobileProfilePage.qml") << QVariant() << phone
                                        << QStringList { "profileMenuLine" };
    }
    void startsAtTheRight()
    {
        QFETCH(QString, file);
        QFETCH(QVariant, extra);
        QFETCH(QSize, size);
        QFETCH(QStringList, expected);
        UiQmlLoader loader;
        QVariantMap properties;
        // Setting the property to an invalid value would overwrite the page's own default, so it
        // is left out instead.
        if (extra.isValid())
            properties.insert(QStringLiteral("extra"), extra);
        QQuickItem *page = loader.load(file, properties, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        // Rewritten by each attempt below. The message is built only after the last attempt, so a
        // failure reports the final state and not the first one.
        QString why;
        // Lists fill from the service and lay out on later frames.
        QTRY_VERIFY2_WITH_TIMEOUT(placedForRightToLeft(page, expected, &why), qPrintable(why), 10000);
    }

    // The rating groups of a result run from the row's right end to its left
    // end, not packed at one side.
    void ratingsSpreadOverTheRow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop card") << QStringLiteral("DesktopSearchResultPage.qml") << QSize(1200, 800);
        QTest::newRow("mobile row") << QStringLiteral("MobileSearchResultPage.qml") << QSize(400, 900);
    }
    void ratingsSpreadOverTheRow()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        UiQmlLoader loader;
        QQuickItem *page = loader.load(file,
            { { QStringLiteral("extra"), QVariantList { QStringLiteral("movies"), QVariant() } } }, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        // Returns whether every row with at least two groups fills its block, and leaves the
        // reason in why. It is called again until it succeeds or the time runs out, so it keeps no
        // state between calls.
        const auto spread = [page](QString *why) {
            int rows = 0;
            for (QQuickItem *row : qmlprobe::drawnNamed(page, u"searchRatingsLine")) {
                QList<QQuickItem *> groups;
                // Hidden and zero-width children take no room in the row, and counting them would
                // shift the measured ends.
                for (QQuickItem *child : row->childItems())
                    if (child->isVisible() && child->width() > 0)
                        groups << child;
                // A single group can touch only one end of the row, so such a row says nothing
                // about spreading.
                if (groups.size() < 2)
                    continue;
                ++rows;
                // The row is measured against its parent and not against itself: a row shrunk to
                // its contents would otherwise always appear to be filled.
                const QRectF block
                    = row->parentItem()->mapRectToScene(QRectF(QPointF(), row->parentItem()->size()));
                // The extremes start at the opposite edges and are pulled outwards by each group.
                // In a block of 100..400, groups at 350..400 and 100..150 bring left to 100 and
                // right to 400, which passes. Groups at 300..340 and 350..400 leave left at 300,
                // which fails.
                qreal left = block.right();
                qreal right = block.left();
                for (QQuickItem *group : groups) {
                    const QRectF box = group->mapRectToScene(QRectF(QPointF(), group->size()));
                    left = std::min(left, box.left());
                    right = std::max(right, box.right());
                }
                if (std::abs(left - block.left()) > kTolerance
                    || std::abs(right - block.right()) > kTolerance) {
                    *why = QStringLiteral("groups over %1..%2 in a block of %3..%4")
                               .arg(left)
                               .arg(right)
                               .arg(block.left())
                               .arg(block.right());
                    return false;
                }
            }
            *why = QStringLiteral("%1 rows with two groups or more").arg(rows);
            // Finding no row at all counts as a failure, so a list that has not filled yet is
            // tried again and an empty one cannot pass.
            return rows > 0;
        };
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT(spread(&why), qPrintable(why), 10000);
    }

    // The caret of the search field waits where the hint and the text begin:
    // at the right, the icon standing at the left end.
    void searchFieldCaretAtTheStart()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSearchPage.qml"), {}, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QQuickItem *field = qmlprobe::byName(page, "searchField");
        // Looked up inside the field, so a hint of the same name elsewhere on the page cannot be
        // taken for it.
        QQuickItem *hint = qmlprobe::byName(field, "inputHint");
        QVERIFY(field && hint);
        // The hint must be drawn and the field focused before the caret is compared with it. No
        // text has been typed at this point, so the caret stands at its place for an empty field.
        QTRY_VERIFY(field->hasActiveFocus() && drawn(hint));
        // cursorRectangle is in the field's own coordinates, while contentRight gives a scene x,
        // so the caret is mapped to the scene first.
        const auto caretX = [field] {
            return field->mapToScene(field->property("cursorRectangle").toRectF().topLeft()).x();
        };
        QVERIFY2(std::abs(caretX() - contentRight(hint)) <= kTolerance,
            qPrintable(QStringLiteral("caret at %1, hint ends at %2").arg(caretX()).arg(contentRight(hint))));
        // Typed text of either direction starts there too; the icon keeps its room.
        for (const QString &text : { QStringLiteral("گرگ"), QStringLiteral("wolf") }) {
            field->setProperty("text", text);
            field->setProperty("cursorPosition", 0);
            // Compares the right end of the field's text area with the hint's. In a field 300 wide
            // with a right padding of 12 that is x = 288, mapped to the scene.
            QTRY_VERIFY2(
                std::abs(
                    field->mapToScene(QPointF(field->width() - field->property("rightPadding").toReal(), 0))
                        .x()
                    - contentRight(hint))
                    <= kTolerance,
                qPrintable(text));
            QVERIFY(field->property("leftPadding").toReal() >= 40);
            // Without a fixed alignment a TextInput follows the direction of its text, and "wolf"
            // would go to the left. The effective value is read because it includes mirroring,
            // which the plain alignment does not.
            QCOMPARE(field->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        }
    }

    // The arrows beside "فیلم ها" and "سریال ها" are the top bar's back
    // picture and point the same way it does.
    void typingArrowsPointLikeTheBackArrow()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopTypingSearchPage.qml"),
            { { QStringLiteral("extra"), QStringLiteral("a") } }, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QList<QQuickItem *> arrows;
        // The list is assigned inside the retried expression, so after the wait it holds the two
        // arrows of the attempt that succeeded.
        QTRY_COMPARE((arrows = qmlprobe::drawnNamed(page, u"kindArrow")).size(), 2);
        QQuickItem *back = qmlprobe::byName(page, "typingBack");
        QVERIFY(back && drawn(back));
        // The frame below is grabbed once and not retried, so the scene gets a moment to finish
        // drawing first.
        QTest::qWait(200);
        const QImage frame = loader.window()->grabWindow();
        // A grabbed frame is in device pixels and item positions are not. A window 1200 wide that
        // gives a frame of 2400 has scale 2, so scene x 100 is read at pixel 200.
        const qreal scale = frame.width() / qreal(loader.window()->width());
        // -1 when the tip (the leftmost lit pixel of the middle row) is left
        // of the ends (those of the top and bottom rows), 1 when right of them.
        const auto pointing = [&frame, scale](QQuickItem *icon) {
            const QRect box = icon->mapRectToScene(QRectF(QPointF(), icon->size())).toAlignedRect();
            // The mean x of the pixels in one scene row that are lighter than 60 of 255, which
            // takes the icon to be light on a dark ground. A row without any gives NaN, because 0
            // would be a valid position.
            const auto litMeanX = [&](int y) {
                qreal sum = 0;
                int n = 0;
                for (int x = box.left(); x <= box.right(); ++x)
                    if (frame.pixelColor(QPoint(x, y) * scale).lightness() > 60) {
                        sum += x;
                        ++n;
                    }
                return n ? sum / n : qQNaN();
            };
            // Searches from the top edge downwards, at most to half the height, for the first row
            // with a lit pixel, since a picture may have an empty margin around its strokes.
            qreal ends = qQNaN();
            for (int dy = 0; dy < box.height() / 2 && qIsNaN(ends); ++dy)
                ends = litMeanX(box.top() + dy);
            const qreal tip = litMeanX(box.center().y());
            // With the ends at x = 20 and the middle row at x = 12 the result is -1, and with the
            // middle row at 28 it is 1. 0 means that one of the two rows had nothing lit.
            return qIsNaN(ends) || qIsNaN(tip) ? 0 : (tip < ends ? -1 : 1);
        };
        const int way = pointing(back);
        // Without this, three icons that all failed to show would agree on 0 and the comparison
        // below would pass.
        QVERIFY(way != 0);
        for (QQuickItem *arrow : arrows)
            QCOMPARE(pointing(arrow), way);
    }

    // Smaller windows than the desktop's usual: every text still reads whole
    // and on its own.
    void smallWindowsKeepTextsWhole_data()
    {
        // "ready" names an item that shows the page has its content. Measuring before it appears
        // would find few texts and so few faults.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ready");
        // The page's part of 840 x 676 and 656 x 528 windows, beside the side menu.
        QTest::newRow("results") << QStringLiteral("DesktopSearchResultPage.qml")
                                 << QVariant(QVariantList { QStringLiteral("movies") }) << QSize(620, 630)
                                 << QStringLiteral("cardCountries");
        QTest::newRow("details") << QStringLiteral("DesktopMovieDetailsPage.qml")
                                 << QVariant(
                                        QVariantList { QStringLiteral("movie"), QStringLiteral("tt4387906") })
                                 << QSize(480, 480) << QStringLiteral("titleName");
        // Signed in, the continue-watching row stands first below the slideshow
        // (the feed's cards start below the fold of this window).
        QTest::newRow("home") << QStringLiteral("DesktopMainPage.qml") << QVariant() << QSize(480, 480)
                              << QStringLiteral("watchingName");
        QTest::newRow("profile") << QStringLiteral("DesktopProfilePage.qml") << QVariant() << QSize(480, 480)
                                 << QStringLiteral("contactField");
    }
    void smallWindowsKeepTextsWhole()
    {
        QFETCH(QString, file);
        QFETCH(QVariant, extra);
        QFETCH(QSize, size);
        QFETCH(QString, ready);
        UiQmlLoader loader;
        // The engine takes ownership of the provider. It is registered before the page is loaded,
        // so that the page's first picture requests already find it.
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QVariantMap properties;
        if (extra.isValid())
            properties.insert(QStringLiteral("extra"), extra);
        QQuickItem *page = loader.load(file, properties, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        // An item without a text property is ready as soon as it is drawn. One that has the
        // property must also hold a text, as it may be drawn before the service's reply has filled
        // it.
        const auto loaded = [page, &ready] {
            const QList<QQuickItem *> items = qmlprobe::drawnNamed(page, ready);
            return !items.isEmpty()
                && (!items.first()->property("text").isValid()
                    || !items.first()->property("text").toString().isEmpty());
        };
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
        // Leaves the layout time to settle after the texts arrive, because the check below is made
        // only once.
        QTest::qWait(100);
        QCOMPARE(crampedTexts(page), QStringList());
    }

    // A menu taller than its window scrolls: sign-out can be brought into view.
    void shortSideMenuScrolls()
    {
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        // The window is only 300 high, so that the menu's entries cannot all fit.
        QQuickItem *menu = loader.load(QStringLiteral("DesktopSideMenuWidget.qml"), {}, QSize(800, 300));
        QVERIFY2(menu, qPrintable(loader.errorString()));
        QQuickItem *panel = qmlprobe::byName(menu, "sideMenuPanel");
        QVERIFY(panel);
        QList<QQuickItem *> entries;
        // The entry is found by the words it shows, and exactly one match is required so that the
        // position checks below refer to one known item.
        for (QQuickItem *item : qmlprobe::allItems(panel))
            if (item->inherits("QQuickText")
                && item->property("text").toString() == QStringLiteral("خروج از حساب"))
                entries << item;
        QCOMPARE(entries.size(), 1);
        QQuickItem *signOut = entries.first();
        // True only when the whole entry lies within the panel, so an entry cut by the lower edge
        // does not count as in view.
        const auto inPanel = [panel, signOut] {
            const QRectF box = panel->mapRectToScene(QRectF(QPointF(), panel->size()));
            return box.contains(signOut->mapRectToScene(QRectF(QPointF(), signOut->size())));
        };
        QQuickItem *scroll = qmlprobe::byName(menu, "sideMenuScroll");
        QVERIFY2(scroll, "the menu cannot scroll");
        QVERIFY(scroll->property("interactive").toBool());
        // The last scroll position: contents 500 high in a view of 300 give contentY 200, where
        // the bottom of the contents meets the bottom of the view.
        scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
        QTRY_VERIFY(inPanel());
        // In a tall window sign-out stands at the bottom, with nothing to scroll.
        loader.window()->resize(800, 1000);
        // The menu is sized together with the window, so the check does not depend on the loaded
        // item following a resize.
        menu->setSize(QSizeF(800, 1000));
        QTRY_VERIFY(!scroll->property("interactive").toBool());
        QTRY_VERIFY(inPanel());
        // Being inside the panel would also hold for an entry near the top. Its y must lie in the
        // lowest 200 of the 1000 pixels to count as standing at the bottom.
        QVERIFY(signOut->mapToScene(QPointF()).y() > 800);
    }

    // The ten stars of the rate popup fit a narrow phone's panel.
    void rateStarsFitThePhone_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("412") << 412;
        QTest::newRow("360") << 360;
    }
    void rateStarsFitThePhone()
    {
        QFETCH(int, width);
        UiQmlLoader loader;
        // This small component is only a host: the test needs its window and its engine, not what
        // it draws.
        QQuickItem *host = loader.load(QStringLiteral("LoadingIndicator.qml"), {}, QSize(width, 800));
        QVERIFY2(host, qPrintable(loader.errorString()));
        QQmlComponent component(loader.engine());
        // The component is built from text, but its address puts it in the module's folder. QML
        // looks up unknown types beside the document, which is how RatePopup is found without an
        // import.
        component.setData(
            "import QtQuick\nRatePopup {}", QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/Host.qml")));
        // The parent is given at creation, so the popup belongs to the window from the start. The
        // created object belongs to the caller, hence the unique_ptr.
        std::unique_ptr<QObject> popup(component.createWithInitialProperties(
            { { QStringLiteral("parent"), QVariant::fromValue(loader.window()->contentItem()) } }));
        QVERIFY2(popup, qPrintable(component.errorString()));
        QMetaObject::invokeMethod(popup.get(), "openWith", Q_ARG(int, 5));
        QQuickItem *stars = nullptr;
        // Searched from the window's content item, the popup's parent, since the popup is not part
        // of the host page.
        QTRY_VERIFY((stars = qmlprobe::byName(loader.window()->contentItem(), "rateStars")) && drawn(stars));
        const QRectF row = stars->mapRectToScene(QRectF(QPointF(), stars->size()));
        // A margin of 24 is kept on both sides, with one pixel of slack. On a phone 360 wide the
        // stars must lie within 23..337.
        QVERIFY2(row.left() >= 24 - 1 && row.right() <= width - 24 + 1,
            qPrintable(
                QStringLiteral("stars over %1..%2 of %3").arg(row.left()).arg(row.right()).arg(width)));
        // Only children at least 20 wide are counted, so stars squeezed to fit the row, or helper
        // items without a width, do not make up the ten.
        int shown = 0;
        for (QQuickItem *star : stars->childItems())
            shown += star->width() >= 20 ? 1 : 0;
        QCOMPARE(shown, 10);
        // Destroyed here, while the engine and the window it lives in still exist.
        popup.reset();
    }

    // The choices of an open drop-down read from the right, as the page does.
    void openChoicesStartAtTheRight()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSearchFilterPage.qml"),
            { { QStringLiteral("extra"), filterParam() } }, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = qmlprobe::byName(page, "filterBox")) && drawn(box));
        // The click needs window coordinates, so the middle of the box is mapped to the scene
        // first.
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
        QString why;
        // The search starts at the window's content item and not at the page, so the open list is
        // found even if it is drawn above the page instead of inside it.
        QTRY_VERIFY2(placedForRightToLeft(loader.window()->contentItem(), { "filterChoiceLabel" }, &why),
            qPrintable(why));
    }

    // What each box shows: the hint while unset (also when the value came as
    // null), the choice once one is picked, the hint again after "هیچکدام".
    void dropDownsShowTheHintUntilChosen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop") << QStringLiteral("DesktopSearchFilterPage.qml");
        QTest::newRow("mobile") << QStringLiteral("MobileSearchFilterPage.qml");
    }
    void dropDownsShowTheHintUntilChosen()
    {
        QFETCH(QString, file);
        UiQmlLoader loader;
        QQuickItem *page = loader.load(file, { { QStringLiteral("extra"), filterParam() } },
            file.startsWith(QLatin1String("Mobile")) ? QSize(400, 900) : QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *filter = page->findChild<SearchFilterPageState *>();
        QVERIFY(filter);
        // Reads the page afresh on each call and maps every drop-down's label to the text in its
        // box. A box without its text item gives an empty string, which matches neither the hint
        // nor a choice.
        const auto shown = [page] {
            QMap<QString, QString> texts;
            for (QQuickItem *drop : qmlprobe::allItems(page)) {
                // A drop-down is recognised as a Column that carries a non-empty label, which
                // leaves out the plain columns used for layout.
                if (!drop->inherits("QQuickColumn") || drop->property("label").toString().isEmpty())
                    continue;
                QQuickItem *text = qmlprobe::byName(drop, "filterBoxText");
                texts.insert(
                    drop->property("label").toString(), text ? text->property("text").toString() : QString());
            }
            return texts;
        };
        const QString hint = QStringLiteral("انتخاب کنید");
        // The rating given in the parameter is waited for first. Once it shows, the page has read
        // the parameter, and the hints below can be compared without waiting.
        QTRY_COMPARE(shown().value(QStringLiteral("امتیاز IMDB")), QStringLiteral("7"));
        // Index 2 is picked below, so at least three choices must be there.
        QVERIFY(filter->choices(QStringLiteral("genre")).size() > 2);
        for (const QString &label : { QStringLiteral("ژانر"), QStringLiteral("ترتیب نمایش"),
                 QStringLiteral("امتیاز کاربران"), QStringLiteral("کشور سازنده"), QStringLiteral("زبان") })
            QCOMPARE(shown().value(label), hint);

        filter->pick(QStringLiteral("genre"), 2);
        const QString second = filter->choices(QStringLiteral("genre")).at(2);
        QTRY_COMPARE(shown().value(QStringLiteral("ژانر")), second);
        // Index 0 is the choice that clears the box, so the hint must come back instead of that
        // choice's own text.
        filter->pick(QStringLiteral("genre"), 0);
        QTRY_COMPARE(shown().value(QStringLiteral("ژانر")), hint);
        QCOMPARE(shown().value(QStringLiteral("زبان")), hint);
    }

    // The chosen kind is drawn as a filled disc, the other as an empty ring.
    void chosenKindIsFilled()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSearchFilterPage.qml"),
            { { QStringLiteral("extra"), filterParam() } }, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *filter = page->findChild<SearchFilterPageState *>();
        // The parameter names no kind, so this also checks that films are the default.
        QTRY_COMPARE(filter->kind(), QStringLiteral("movies"));
        QList<QQuickItem *> radios;
        QTRY_COMPARE((radios = qmlprobe::drawnNamed(page, u"kindRadio")).size(), 2);
        // Grabs a new frame on every call, so it can be retried after a change. It reads the
        // single pixel at the radio's centre, which is light in a filled disc and dark inside an
        // empty ring.
        const auto centreIsFilled = [&loader](QQuickItem *radio) {
            const QImage frame = loader.window()->grabWindow();
            const QPointF centre = radio->mapToScene(QPointF(radio->width() / 2, radio->height() / 2));
            const qreal scale = frame.width() / qreal(loader.window()->width());
            return frame.pixelColor((centre * scale).toPoint()).lightness() > 60;
        };
        // The order of the two radios is not relied on: the checked one is taken for films. If
        // neither is checked the second is taken, and the next check fails.
        const auto movies = radios.at(0)->property("checked").toBool() ? radios.at(0) : radios.at(1);
        const auto series = movies == radios.at(0) ? radios.at(1) : radios.at(0);
        QVERIFY(movies->property("checked").toBool());
        QVERIFY(centreIsFilled(movies));
        QVERIFY(!centreIsFilled(series));
        filter->setKind(QStringLiteral("tvshows"));
        QTRY_VERIFY(series->property("checked").toBool());
        // The property changes before the new frame is drawn, so the picture is retried. Once the
        // series' disc is filled, the films' one is checked without another wait.
        QTRY_VERIFY(centreIsFilled(series));
        QVERIFY(!centreIsFilled(movies));
    }
};

QTEST_MAIN(TestSearchLayoutQml)
#include "test_search_layout_qml.moc"
