// The program's own root view (MyApp.qml with the route stacks and every
// page, built from the app's QML here) in an offscreen window against the
// stand-in service: snack bars are drawn on screen, the code stage takes the
// keyboard, the side menu keeps its labels whole and leads back to a
// section's first page. Any QML warning fails the run.
#include "config/app_colors.h"
#include "config/app_providers.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/utils/platform/desktop/window_manager_helper.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/main/presentation/provider/tool_bar_provider.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "root_view_probe.h"
#include "root_window_case.h"
#include "service_http.h"
#include "ui_fakes.h"

#include <QAccessible>
#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Orlavo_CorePlugin)
Q_IMPORT_QML_PLUGIN(OrlavoPlugin)

using qmlprobe::allItems;
using rootview::accessibleControlName;
using rootview::centreOf;
using rootview::isShown;
using rootview::loadFonts;
using rootview::shownButton;
using rootview::shownText;
using rootview::unnamedControls;
using rootview::windowRect;

namespace {
// Named items count wherever they are: some pages are taller than the window.
QQuickItem *shownNamed(QQuickWindow *window, const char *name)
{
    return rootview::shownNamed(window, name, rootview::Fit::Anywhere);
}

const QString kInvalidPhone = QStringLiteral("لطفا شماره همراه خود را به درستی وارد نمایید");
const QString kWrongCode = QStringLiteral("کد تایید وارد شده صحیح نیست.");
const QString kSignInNeeded = QStringLiteral("لطفا به حساب کاربری خود وارد شوید.");

// Plain Latin keys, one at a time, to whatever has the focus.
void typeKeys(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

using uifakes::clearSnackBars;
} // namespace

class TestShellRootViewQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    RootWindowCase m_root;
    QQuickWindow *m_window = nullptr;

    // The bar runs along the bottom of the window: a point at its left end,
    // away from the right-aligned text.
    QColor barPixel() const
    {
        const QImage shot = m_window->grabWindow();
        return shot.pixelColor(12 * shot.width() / m_window->width(), shot.height() - 8);
    }

    // Light pixels of the name and logo at the left of the title bar.
    int titleBarLightPixels() const
    {
        const QImage shot = m_window->grabWindow();
        const qreal scale = qreal(shot.width()) / m_window->width();
        int light = 0;
        for (int y = 0; y < int(36 * scale); ++y)
            for (int x = 0; x < int(120 * scale); ++x)
                light += qGray(shot.pixel(x, y)) > 128;
        return light;
    }

    // The text of a snack bar is drawn inside the window, on the bar's colour.
    void expectSnackBar(const QString &text)
    {
        QTRY_VERIFY2(shownText(m_window, text), qPrintable(text));
        QQuickItem *label = shownText(m_window, text);
        QTRY_COMPARE(windowRect(label).bottom() <= m_window->height(), true);
        // Once slid in, the bar ends at the window's bottom edge.
        QTRY_VERIFY(qAbs(windowRect(label->parentItem()).bottom() - m_window->height()) < 0.5);
        QTRY_COMPARE(barPixel().rgb(), SnackBarQueue::instance().color().rgb());
    }

    // A button of the title bar, by its name (the first item that reads so).
    QQuickItem *titleBarButton(const QString &name) const
    {
        for (QQuickItem *item : allItems(m_window->contentItem()))
            if (isShown(item) && windowRect(item).bottom() <= 36 && accessibleControlName(item) == name)
                return item;
        return nullptr;
    }

    void typeInto(const char *name, const QString &text)
    {
        QQuickItem *field = shownNamed(m_window, name);
        QVERIFY(field);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(field));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Backspace);
        typeKeys(m_window, text);
    }

    void press(const QString &title)
    {
        QQuickItem *button = shownButton(m_window, title);
        QVERIFY2(button, qPrintable(title));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(button));
    }

private slots:
    void initTestCase()
    {
        m_root.start([](AppSettings &settings) { settings.clientKey = QStringLiteral("orlavo2024"); });
        m_root.storeTokens();

        // As the program starts: fonts, the root view, the window set-up, then the stacks.
        loadFonts();
        Router::instance().setInitialLocation(QStringLiteral("/desktop-login"));
        m_root.loadRoot();
        if (QTest::currentTestFailed())
            return;
        m_window = m_root.window();
        // The size the platform gives a new window here, as the program takes it.
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        WindowManagerHelper::applyStartOptions(
            *m_window, WindowManagerHelper::firstBounds(screen->availableGeometry().size()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The first frame draws the title bar's colour alone; its name, logo
        // and buttons come with the stacks. No text before them: the program
        // sets the shipped fonts once the first frame is out.
        QCOMPARE(titleBarLightPixels(), 0);
        for (QQuickItem *item : allItems(m_window->contentItem()))
            QVERIFY2(!item->inherits("QQuickText"), qPrintable(item->property("text").toString()));
        QMetaObject::invokeMethod(m_window, "loadStacks");
        QTRY_VERIFY(shownNamed(m_window, "phoneField"));
        QTRY_VERIFY(shownText(m_window, QStringLiteral("Orlavo")));
        QTRY_VERIFY(titleBarLightPixels() > 20);
        QStringList buttons;
        for (QQuickItem *item : allItems(m_window->contentItem()))
            if (isShown(item) && windowRect(item).bottom() <= 36 && !accessibleControlName(item).isEmpty()
                && !buttons.contains(accessibleControlName(item)))
                buttons << accessibleControlName(item);
        QCOMPARE(buttons,
            (QStringList {
                QStringLiteral("کوچک کردن پنجره"), QStringLiteral("تمام صفحه"), QStringLiteral("بستن") }));
    }

    // The first page opens ready for the number.
    void phoneFieldHasTheFocusAtStart()
    {
        QQuickItem *field = shownNamed(m_window, "phoneField");
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("شماره همراه"));
        QVERIFY(face->state().focused);
    }

    // The page opened before the init data came (as after a refused sign-in
    // at start): the welcome card shows its texts once they arrive.
    void welcomeCardFollowsTheInitData()
    {
        const QString title = QStringLiteral("به اورلاوو خوش آمدید");
        QVERIFY(!AppProviders::instance().mainProvider()->initModel());
        QVERIFY(!shownText(m_window, title));
        QCoro::waitFor(AppProviders::instance().mainProvider()->getInitData());
        QVERIFY(AppProviders::instance().mainProvider()->initModel());
        QTRY_VERIFY(shownText(m_window, title));
    }

    void invalidNumberIsDrawnInTheSnackBar()
    {
        clearSnackBars();
        QTest::qWait(300); // the bar slides out
        const QColor before = barPixel();
        typeInto("phoneField", QStringLiteral("12345"));
        press(QStringLiteral("دریافت کد تایید"));
        expectSnackBar(kInvalidPhone);
        QCOMPARE(barPixel().rgb(), AppColors::color(AppColors::red40).rgb());
        QVERIFY(before.rgb() != barPixel().rgb());
        QCOMPARE(Router::instance().currentPath(), QStringLiteral("/desktop-login"));
    }

    void codeStageTakesTheKeyboardAndShowsTheServicesMessage()
    {
        clearSnackBars();
        typeInto("phoneField", QStringLiteral("09123456789"));
        // Enter in the phone field presses "دریافت کد تایید".
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(shownNamed(m_window, "codeBox0"));
        // The first (left) box has the keyboard as soon as the stage opens.
        QQuickItem *first = shownNamed(m_window, "codeBox0");
        QTRY_VERIFY(first->hasActiveFocus());
        QVERIFY(windowRect(first).x() < windowRect(shownNamed(m_window, "codeBox3")).x());

        // Typed left to right; the last digit lets the focus go, Enter still submits.
        typeKeys(m_window, QStringLiteral("9999"));
        for (const char *name : { "codeBox0", "codeBox1", "codeBox2", "codeBox3" })
            QCOMPARE(shownNamed(m_window, name)->property("text").toString(), QStringLiteral("9"));
        QVERIFY(!shownNamed(m_window, "codeBox3")->hasActiveFocus());
        clearSnackBars();
        QTest::keyClick(m_window, Qt::Key_Return);
        expectSnackBar(kWrongCode);
        QCOMPARE(barPixel().rgb(), AppColors::color(AppColors::red40).rgb());
        QCOMPARE(Router::instance().currentPath(), QStringLiteral("/desktop-login"));
    }

    void enterInAnyCodeBoxSubmits_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("first box, Return") << QByteArray("codeBox0") << int(Qt::Key_Return);
        QTest::newRow("second box, keypad Enter") << QByteArray("codeBox1") << int(Qt::Key_Enter);
        QTest::newRow("last box, keypad Enter") << QByteArray("codeBox3") << int(Qt::Key_Enter);
    }
    void enterInAnyCodeBoxSubmits()
    {
        QFETCH(QByteArray, box);
        QFETCH(int, key);
        QQuickItem *field = shownNamed(m_window, box.constData());
        QVERIFY(field);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(field));
        QTRY_VERIFY(field->hasActiveFocus());
        clearSnackBars();
        QTRY_VERIFY(!shownText(m_window, kWrongCode));
        QTest::keyClick(m_window, Qt::Key(key));
        expectSnackBar(kWrongCode);
    }

    void signedOutDownloadIsDrawnInTheSnackBar()
    {
        // A series from the feed, opened while signed out.
        ServiceHttp http(m_root.service());
        const Json home = http.getJson("/home?api=true&scrollIndex=0");
        QString series;
        std::function<void(const Json &)> visit = [&](const Json &node) {
            if (!series.isEmpty())
                return;
            if (node.is_object() && node.contains("type") && node["type"].is_string()
                && node["type"].get<std::string>() == "tvshow") {
                const char *idKey = node.contains("imdbId") ? "imdbId" : "imdb_id";
                if (node.contains(idKey) && node[idKey].is_string())
                    series = QString::fromStdString(node[idKey].get<std::string>());
            }
            if (node.is_structured())
                for (const Json &child : node)
                    visit(child);
        };
        visit(home);
        QVERIFY(!series.isEmpty());
        clearSnackBars();
        Router::instance().go(
            QStringLiteral("/desktop-movie-details"), QVariantList { QStringLiteral("tvshow"), series });

        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "episodeHeader"), 15000);
        // The episode row's "دانلود" asks the section's picker to add its file.
        QObject *picker = nullptr;
        for (QQuickItem *item : allItems(m_window->contentItem()))
            if (!picker && item->objectName() != QLatin1String("episodeHeader"))
                picker = item->property("picker").value<QObject *>();
        QVERIFY(picker);
        QVERIFY(QMetaObject::invokeMethod(picker, "addEpisodeFile", Q_ARG(int, 0), Q_ARG(int, 0)));
        expectSnackBar(kSignInNeeded);
        QCOMPARE(barPixel().rgb(), AppColors::color(AppColors::red40).rgb());
    }

    void sideMenuLabelsAreWhole()
    {
        QVERIFY(shownNamed(m_window, "sideMenuPanel"));
        for (const QString &label : { QStringLiteral("صفحه اصلی"), QStringLiteral("جستجو"),
                 QStringLiteral("پروفایل"), QStringLiteral("لیست تماشا"), QStringLiteral("علاقهمندی ها"),
                 QStringLiteral("دانلودها"), QStringLiteral("تنظیمات"), QStringLiteral("خروج از حساب") }) {
            QQuickItem *text = shownText(m_window, label);
            QVERIFY2(text, qPrintable(label));
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(label));
            QVERIFY2(text->width() + 0.5 >= text->implicitWidth(), qPrintable(label));
        }
    }

    void homeEntryOnAPushedPageLeadsBackToTheFirstPage()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(500); // the stack's push settles
        router.go(QStringLiteral("/desktop-movie-details"),
            QVariantList { QStringLiteral("movie"), QStringLiteral("tt0") });
        QTRY_COMPARE(router.depth(), 2);
        QTest::qWait(500);
        QQuickItem *home = shownText(m_window, QStringLiteral("صفحه اصلی"));
        QVERIFY(home);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(home));
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        // The shell's own stack holds its first page alone again.
        QTRY_COMPARE(shownNamed(m_window, "shellStack")->property("depth").toInt(), 1);
    }

    // The side menu's "تنظیمات" opens the preferences beside the menu.
    void settingsEntryOpensThePreferences()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(500); // the stack's push settles
        QQuickItem *entry = shownText(m_window, QStringLiteral("تنظیمات"));
        QVERIFY(entry);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(entry));
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-settings") });
        QTRY_VERIFY(shownNamed(m_window, "playbackSection"));
        QVERIFY(shownText(m_window, QStringLiteral("پخش")));
        QVERIFY(windowRect(shownNamed(m_window, "sideMenuPanel")).width() > 0);
    }

    // Beside the side menu, the watch list's tab bar is 30 % of the window.
    void watchListTabBarTakesItsShareOfTheWindow()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-watch-list"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "watchListTabs"));
        QTest::qWait(500); // the stack's push settles
        QQuickItem *tabs = shownNamed(m_window, "watchListTabs");
        QVERIFY(windowRect(shownNamed(m_window, "sideMenuPanel")).width() > 0);
        QVERIFY2(qAbs(windowRect(tabs).width() - 0.3 * m_window->width()) < 1.5,
            qPrintable(QStringLiteral("%1 of %2").arg(windowRect(tabs).width()).arg(m_window->width())));
    }

    // ? (outside a text field) or F1 draws the keys overlay over the page in
    // the window, with the player's keys; Esc hides it and the page stays.
    void keysOverlayIsDrawnOnQuestionMark()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-login"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "phoneField"));
        QTest::qWait(300);
        QQuickItem *field = m_window->activeFocusItem();
        QVERIFY(field && field->inherits("QQuickTextInput"));
        // In a text field ? is a character: no overlay.
        QTest::keyClick(m_window, Qt::Key_Question, Qt::ShiftModifier);
        QVERIFY(!router.keysHelpShown());
        QTest::keyClick(m_window, Qt::Key_F1);
        QTRY_VERIFY(shownText(m_window, QStringLiteral("کلیدهای میانبر")));
        QTest::keyClick(m_window, Qt::Key_F1);
        QTRY_VERIFY(!shownNamed(m_window, "keysHelpOverlay"));

        router.go(QStringLiteral("/desktop-downloads"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-downloads") });
        QTest::qWait(500);
        const QImage before = m_window->grabWindow();
        QTest::keyClick(m_window, Qt::Key_Question, Qt::ShiftModifier);
        QTRY_VERIFY(shownNamed(m_window, "keysHelpOverlay", rootview::Fit::Whole));
        for (const QString &shown : { QStringLiteral("کلیدهای میانبر"), QStringLiteral("پخش ویدیو"),
                 QStringLiteral("[ / ]"), QStringLiteral("? / F1"), QStringLiteral("سرعت کمتر و بیشتر"),
                 QStringLiteral("زیرنویس بعدی"), QStringLiteral("صدای بعدی") })
            QVERIFY2(shownText(m_window, shown), qPrintable(shown));
        QTest::qWait(200);
        const QImage with = m_window->grabWindow();
        QVERIFY(with != before);
        if (const QString shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(with.save(shots + QStringLiteral("/keys-overlay.png")));
        }
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shownNamed(m_window, "keysHelpOverlay"));
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-downloads") });
    }

    // Under a Persian layout Shift and the / key type "؟": outside a text
    // field it draws the keys overlay, in one it is typed as it is.
    void persianQuestionMarkShowsTheKeys()
    {
        Router &router = Router::instance();
        router.setKeysHelpShown(false);
        const auto typePersianQuestionMark = [this] {
            const quint32 slashKey = 53 + 8; // evdev code + 8
            const QString mark = QStringLiteral("؟");
            QKeyEvent press(QEvent::KeyPress, 0x061f, Qt::ShiftModifier, slashKey, 0, 0, mark);
            QKeyEvent release(QEvent::KeyRelease, 0x061f, Qt::ShiftModifier, slashKey, 0, 0, mark);
            QCoreApplication::sendEvent(m_window, &press);
            QCoreApplication::sendEvent(m_window, &release);
        };
        router.go(QStringLiteral("/desktop-login"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "phoneField"));
        QTest::qWait(300);
        QQuickItem *field = m_window->activeFocusItem();
        QVERIFY(field && field->inherits("QQuickTextInput"));
        typePersianQuestionMark();
        QTRY_VERIFY(field->property("text").toString().endsWith(QStringLiteral("؟")));
        QVERIFY(!router.keysHelpShown());

        router.go(QStringLiteral("/desktop-downloads"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-downloads") });
        QTest::qWait(500);
        typePersianQuestionMark();
        QTRY_VERIFY(shownNamed(m_window, "keysHelpOverlay", rootview::Fit::Whole));
        QVERIFY(shownText(m_window, QStringLiteral("کلیدهای میانبر")));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shownNamed(m_window, "keysHelpOverlay"));
    }

    // A path outside the route table: the page reads Persian, and its
    // button leads to the first page.
    void unknownRouteReadsPersian()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/no-such-page"), {}, true);
        QTRY_VERIFY(shownText(m_window, QStringLiteral("صفحه پیدا نشد")));
        QVERIFY(!shownText(m_window, QStringLiteral("Page not found")));
        QQuickItem *home = shownText(m_window, QStringLiteral("خانه"));
        QVERIFY(home);
        QTest::qWait(500);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(home));
        QTRY_COMPARE(router.paths(), QStringList { router.initialLocation() });
    }

    // The keyboard alone: Tab goes from stop to stop, each one in view with
    // its ring drawn, and reaches the first poster of home; Enter opens the
    // title and Esc comes back.
    void keyboardWalkFromHomeToATitleAndBack()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "homeCard"), 10000);
        QTest::qWait(500);
        const QRectF inside(QPointF(0, 0), QSizeF(m_window->size()));
        const auto ringShown = [this] {
            for (QQuickItem *item : allItems(m_window->contentItem()))
                if (item->property("inset").isValid() && item->inherits("QQuickRectangle") && isShown(item))
                    return true;
            return false;
        };
        QQuickItem *first = nullptr;
        QStringList stops;
        for (int i = 0; i < 40 && !first; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QQuickItem *focus = m_window->activeFocusItem();
            QVERIFY(focus);
            stops << (focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                    : focus->objectName());
            QVERIFY2(isShown(focus) && inside.intersects(windowRect(focus)),
                qPrintable(stops.join(QLatin1Char(' '))));
            QVERIFY2(ringShown(), qPrintable(stops.join(QLatin1Char(' '))));
            if (focus->objectName() == QLatin1String("homeCard") && focus->property("index").toInt() == 0)
                first = focus;
        }
        QVERIFY2(first, qPrintable(stops.join(QLatin1Char(' '))));
        QVERIFY(stops.contains(QStringLiteral("homeSlideshow")));
        // The ring is drawn round the poster, in the app's blue.
        const QImage shot = m_window->grabWindow();
        const qreal scale = qreal(shot.width()) / m_window->width();
        const QRectF card = windowRect(first);
        QCOMPARE(shot.pixelColor(QPointF(card.left() - 2, card.center().y()).toPoint() * scale).rgb(),
            AppColors::color(AppColors::blueE9).rgb());
        QCOMPARE(shot.pixelColor(QPointF(card.center().x(), card.bottom() + 1).toPoint() * scale).rgb(),
            AppColors::color(AppColors::blueE9).rgb());

        // The arrows walk the grid as it lies: the next poster is on the left.
        QTest::keyClick(m_window, Qt::Key_Left);
        QTRY_COMPARE(m_window->activeFocusItem()->property("index").toInt(), 1);
        QVERIFY(windowRect(m_window->activeFocusItem()).center().x() < card.center().x());
        QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_COMPARE(m_window->activeFocusItem()->property("index").toInt(), 4);
        QTest::keyClick(m_window, Qt::Key_Up);
        QTest::keyClick(m_window, Qt::Key_Right);
        QTRY_COMPARE(m_window->activeFocusItem(), first);
        // Down past the fold, where the rows kept ready are hidden until
        // scrolled to: each poster reached is drawn in view with its ring.
        for (int row = 1; row <= 4; ++row) {
            QTest::keyClick(m_window, Qt::Key_Down);
            QTRY_COMPARE(m_window->activeFocusItem()->property("index").toInt(), row * 3);
            QQuickItem *focus = m_window->activeFocusItem();
            QTRY_VERIFY(isShown(focus) && inside.contains(windowRect(focus).center()));
            QVERIFY(ringShown());
        }
        for (int row = 3; row >= 0; --row) {
            QTest::keyClick(m_window, Qt::Key_Up);
            QTRY_COMPARE(m_window->activeFocusItem()->property("index").toInt(), row * 3);
        }
        QTRY_COMPARE(m_window->activeFocusItem(), first);

        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(router.paths(),
            (QStringList { QStringLiteral("/desktop-main"), QStringLiteral("/desktop-movie-details") }));
        QTest::qWait(500);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
    }

    // The back keys close every pushed page, and only a pushed one.
    void backKeysClosePushedPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("back");
        const QVariant title = QVariantList { QStringLiteral("movie"), QStringLiteral("tt0") };
        const QVariant query = QVariantList { QVariant(), QVariant(), QStringLiteral("a") };
        QTest::newRow("details, Esc") << "/desktop-movie-details" << title << "esc" << true;
        QTest::newRow("details, Backspace") << "/desktop-movie-details" << title << "backspace" << true;
        QTest::newRow("results, Alt+Left") << "/desktop-search-result" << query << "alt-left" << true;
        QTest::newRow("results, mouse back button") << "/desktop-search-result" << query << "mouse" << true;
        QTest::newRow("filter, Esc") << "/desktop-search-filter" << QVariant(QVariantMap {}) << "esc" << true;
        QTest::newRow("player, Esc") << "/video-player"
                                     << QVariant(
                                            QVariantList { true, QStringLiteral("/nonexistent/file.mp4") })
                                     << "esc" << true;
        QTest::newRow("home itself, Esc") << QString() << QVariant() << "esc" << false;
    }
    void backKeysClosePushedPages()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, extra);
        QFETCH(QString, how);
        QFETCH(bool, back);
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(400);
        if (!path.isEmpty()) {
            router.go(path, extra);
            QTRY_COMPARE(router.paths().size(), 2);
            QTest::qWait(600); // the push settles and the page reads its extra value
        }
        const QStringList before = router.paths();
        if (how == QLatin1String("esc"))
            QTest::keyClick(m_window, Qt::Key_Escape);
        else if (how == QLatin1String("backspace"))
            QTest::keyClick(m_window, Qt::Key_Backspace);
        else if (how == QLatin1String("alt-left"))
            QTest::keyClick(m_window, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(
                m_window, Qt::BackButton, {}, QPoint(m_window->width() / 2, m_window->height() / 2));
        if (back) {
            QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        } else {
            QTest::qWait(300);
            QCOMPARE(router.paths(), before);
        }
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(400);
    }

    // Ctrl+F from a signed-in page opens the search section with its field
    // taking the keyboard; on the search page it takes the keyboard back; a
    // signed-out page stays as it is.
    void ctrlFFocusesTheSearchField()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(400);
        router.go(QStringLiteral("/desktop-movie-details"),
            QVariantList { QStringLiteral("movie"), QStringLiteral("tt0") });
        QTRY_COMPARE(router.depth(), 2);
        QTest::qWait(500);
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-search") });
        QTRY_VERIFY(shownNamed(m_window, "searchField"));
        QQuickItem *field = shownNamed(m_window, "searchField");
        QTRY_VERIFY(field->hasActiveFocus());

        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY(!field->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(shownNamed(m_window, "searchField"), field); // the same page, not opened anew

        router.go(QStringLiteral("/desktop-login"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "phoneField"));
        QTest::qWait(400);
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(300);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-login") });
    }

    // F11 switches full screen as the title bar's button does: the window and
    // the button's name follow, and either one brings the window back. In
    // the player F11 is the player's own full screen.
    void f11TogglesFullScreen()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(400);
        const QString enter = QStringLiteral("تمام صفحه");
        const QString leave = QStringLiteral("خروج از تمام صفحه");
        QVERIFY(titleBarButton(enter));

        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_COMPARE(m_window->visibility(), QWindow::FullScreen);
        QTRY_VERIFY(titleBarButton(leave));
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
        QTRY_VERIFY(titleBarButton(enter));

        // In by the key, out by the button, in by the button, out by the key.
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_COMPARE(m_window->visibility(), QWindow::FullScreen);
        QTRY_VERIFY(titleBarButton(leave));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(titleBarButton(leave)));
        QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
        QTRY_VERIFY(titleBarButton(enter));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(titleBarButton(enter)));
        QTRY_COMPARE(m_window->visibility(), QWindow::FullScreen);
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
        QTRY_VERIFY(titleBarButton(enter));

        // The player: its full screen hides the title bar; the bar's flag stays off.
        router.go(
            QStringLiteral("/video-player"), QVariantList { true, QStringLiteral("/nonexistent/file.mp4") });
        QTRY_COMPARE(router.paths().size(), 2);
        QTest::qWait(600);
        ToolBarProvider *toolBar = AppProviders::instance().toolBarProvider();
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_COMPARE(m_window->visibility(), QWindow::FullScreen);
        QVERIFY(!toolBar->isShow());
        QVERIFY(!toolBar->fullScreen());
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
        QVERIFY(toolBar->isShow());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(400);
    }

    // Ctrl+Q closes the window as its close button does, wherever the focus
    // is. The close is caught here so that the test goes on.
    void ctrlQClosesTheWindow()
    {
        struct CloseCatcher : QObject {
            int closes = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::Close)
                    return false;
                ++closes;
                event->ignore();
                return true;
            }
        } catcher;
        m_window->installEventFilter(&catcher);
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QTest::qWait(400);
        QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(catcher.closes, 1);

        router.go(QStringLiteral("/desktop-search"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "searchField"));
        QTRY_VERIFY(shownNamed(m_window, "searchField")->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(catcher.closes, 2);

        // The close button takes the same road.
        QQuickItem *close = titleBarButton(QStringLiteral("بستن"));
        QVERIFY(close);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(close));
        QTRY_COMPARE(catcher.closes, 3);
        m_window->removeEventFilter(&catcher);
        QVERIFY(m_window->isVisible());
    }

    void edgesAndCornersResizeTheWindow_data()
    {
        QTest::addColumn<QByteArray>("handle");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QSize>("grown");
        QTest::newRow("bottom-right corner")
            << QByteArray("resizeBottomRight") << int(Qt::SizeFDiagCursor) << QPoint(90, 60) << QSize(90, 60);
        QTest::newRow("right edge") << QByteArray("resizeRight") << int(Qt::SizeHorCursor) << QPoint(40, 30)
                                    << QSize(40, 0);
        QTest::newRow("bottom edge") << QByteArray("resizeBottom") << int(Qt::SizeVerCursor) << QPoint(30, 50)
                                     << QSize(0, 50);
        QTest::newRow("bottom-left corner")
            << QByteArray("resizeBottomLeft") << int(Qt::SizeBDiagCursor) << QPoint(-30, 20) << QSize(30, 20);
        // Never below the start size.
        QTest::newRow("corner inwards") << QByteArray("resizeBottomRight") << int(Qt::SizeFDiagCursor)
                                        << QPoint(-300, -300) << QSize(0, 0);
    }
    void edgesAndCornersResizeTheWindow()
    {
        QFETCH(QByteArray, handle);
        QFETCH(int, cursor);
        QFETCH(QPoint, drag);
        QFETCH(QSize, grown);
        m_window->resize(m_window->minimumSize());
        QTRY_COMPARE(m_window->size(), m_window->minimumSize());
        const QSize before = m_window->size();
        QQuickItem *area = shownNamed(m_window, handle.constData());
        QVERIFY(area);
        QCOMPARE(int(area->cursor().shape()), cursor);
        const QPoint from = centreOf(area);
        // The pointer moves on the screen; the window under it may move too.
        const QPoint start = m_window->position() + from;
        const auto local = [this](QPoint onScreen) { return onScreen - m_window->position(); };
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_window, local(start + drag / 2));
        QTest::mouseMove(m_window, local(start + drag));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, local(start + drag));
        QTRY_COMPARE(m_window->size(), before + grown);
        QVERIFY(
            m_window->width() >= m_window->minimumWidth() && m_window->height() >= m_window->minimumHeight());
        // The handles follow the window's edges.
        QTRY_COMPARE(windowRect(shownNamed(m_window, "resizeBottomRight")).bottomRight().toPoint(),
            QPoint(m_window->width(), m_window->height()));
        m_window->resize(m_window->minimumSize());
    }

    // Dragging the bar moves the window; a double click on it maximises and restores.
    void titleBarMovesAndMaximises()
    {
        const QPoint onBar(m_window->width() / 2, 18);
        const QPoint before = m_window->position();
        const QPoint start = before + onBar;
        QTest::mousePress(m_window, Qt::LeftButton, {}, onBar);
        QTest::mouseMove(m_window, start + QPoint(20, 10) - m_window->position());
        QTest::mouseMove(m_window, start + QPoint(40, 20) - m_window->position());
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, start + QPoint(40, 20) - m_window->position());
        QTRY_COMPARE(m_window->position(), before + QPoint(40, 20));

        const QSize normal = m_window->size();
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, onBar);
        QTRY_COMPARE(m_window->visibility(), QWindow::Maximized);
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, onBar);
        QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
        QTRY_COMPARE(m_window->size(), normal);
        m_window->setPosition(before);
    }

    void noResizeHandlesInFullScreen()
    {
        m_window->showFullScreen();
        QTRY_VERIFY(!shownNamed(m_window, "resizeBottomRight"));
        m_window->showNormal();
        QTRY_VERIFY(shownNamed(m_window, "resizeBottomRight"));
    }

    // Every control of the built pages reads as a named control, and the
    // keyboard reaches and presses them.
    // A screen reader tells the posters and slides apart by their titles'
    // names, and hears which side-menu entry is the current one.
    void screenReaderNamesTitlesAndTheCurrentEntry()
    {
        ServiceHttp http(m_root.service());
        const auto namesOf = [](const Json &list, const char *key) {
            QStringList names;
            for (const Json &title : list)
                names << QString::fromStdString(title.value(key, std::string()));
            return names;
        };
        const QStringList slides = namesOf(http.getJson("/home/slideshow"), "title");
        QStringList feed; // every title's name on the home feed
        std::function<void(const Json &)> visit = [&](const Json &node) {
            if (node.is_object() && node.contains("name") && node["name"].is_string())
                feed << QString::fromStdString(node["name"].get<std::string>());
            if (node.is_structured())
                for (const Json &child : node)
                    visit(child);
        };
        visit(http.getJson("/home?api=true&scrollIndex=0"));
        const Json discover = http.getJson("/discover?scrollIndex=1")["discoverContent"];
        const QStringList movies = namesOf(discover["movies"], "name");
        const QStringList series = namesOf(discover["tvshows"], "name");
        QVERIFY(!slides.isEmpty() && !movies.isEmpty() && !series.isEmpty());
        const auto selected = [this](const QString &entry) {
            QAccessibleInterface *face = rootview::shownControl(m_window, entry);
            return face && face->state().selected;
        };
        const QString homeEntry = QStringLiteral("صفحه اصلی");
        const QString searchEntry = QStringLiteral("جستجو");

        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "homeGrid"));
        QQuickItem *slideshow = shownNamed(m_window, "homeSlideshow");
        QVERIFY(slideshow);
        QTRY_VERIFY(!rootview::shownControlNames(slideshow).isEmpty());
        for (const QString &name : rootview::shownControlNames(slideshow))
            QVERIFY2(slides.contains(name), qPrintable(name));
        const QStringList cards = rootview::shownControlNames(shownNamed(m_window, "homeGrid"));
        QVERIFY(!cards.isEmpty());
        for (const QString &name : cards)
            QVERIFY2(feed.contains(name), qPrintable(name));
        QTRY_VERIFY(selected(homeEntry));
        QVERIFY(!selected(searchEntry));

        router.go(QStringLiteral("/desktop-search"), {}, true);
        for (const auto &[row, names] :
            { std::pair { "newestMovies", movies }, std::pair { "newestSeries", series } }) {
            QTRY_VERIFY2(shownNamed(m_window, row), row);
            QTRY_VERIFY2(!rootview::shownControlNames(shownNamed(m_window, row)).isEmpty(), row);
            const QStringList shown = rootview::shownControlNames(shownNamed(m_window, row));
            QCOMPARE(shown.first(), names.first());
            for (const QString &name : shown)
                QVERIFY2(names.contains(name), qPrintable(name));
        }
        QTRY_VERIFY(selected(searchEntry));
        QVERIFY(!selected(homeEntry));
    }

    void everyControlHasAName()
    {
        ServiceHttp http(m_root.service());
        const Json home = http.getJson("/home?api=true&scrollIndex=0");
        QMap<QString, QString> titles; // kind -> an id of the feed
        std::function<void(const Json &)> visit = [&](const Json &node) {
            if (node.is_object() && node.contains("type") && node["type"].is_string()) {
                const char *idKey = node.contains("imdbId") ? "imdbId" : "imdb_id";
                const QString kind = QString::fromStdString(node["type"].get<std::string>());
                if (node.contains(idKey) && node[idKey].is_string() && !node[idKey].get<std::string>().empty()
                    && !titles.contains(kind))
                    titles.insert(kind, QString::fromStdString(node[idKey].get<std::string>()));
            }
            if (node.is_structured())
                for (const Json &child : node)
                    visit(child);
        };
        visit(home);
        QVERIFY(titles.contains(QStringLiteral("movie")) && titles.contains(QStringLiteral("tvshow")));

        const QList<rootview::WalkStop> stops {
            { "/desktop-login", {}, "phoneField" },
            { "/desktop-main", {}, "homeGrid" },
            { "/desktop-movie-details",
                QVariantList { QStringLiteral("movie"), titles.value(QStringLiteral("movie")) },
                "playControl" },
            { "/desktop-movie-details",
                QVariantList { QStringLiteral("tvshow"), titles.value(QStringLiteral("tvshow")) },
                "episodeHeader" },
            { "/desktop-downloads", {}, nullptr },
            { "/desktop-search", {}, nullptr },
            { "/desktop-typing-search", QStringLiteral("a"), "typingMovies" },
            { "/desktop-search-result", QVariantList { QStringLiteral("movies") }, "resultGrid" },
            { "/desktop-search-filter", QVariantMap {}, "filterConfirm" },
            { "/desktop-favorite", {}, "libraryGrid" },
            { "/desktop-watch-list", {}, "libraryGrid" },
            { "/desktop-profile", {}, "profileRow" },
        };
        rootview::walkExpectingNamedControls(m_window, stops);
        if (QTest::currentTestFailed())
            return;
        Router &router = Router::instance();

        // Tab from the phone field reaches the submit button, and Space presses it.
        router.go(QStringLiteral("/desktop-login"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "phoneField"));
        typeInto("phoneField", QStringLiteral("12345"));
        clearSnackBars();
        QString reached;
        for (int i = 0; i < 12 && reached != QStringLiteral("دریافت کد تایید"); ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QQuickItem *focused = m_window->activeFocusItem();
            reached = focused ? accessibleControlName(focused) : QString();
        }
        QCOMPARE(reached, QStringLiteral("دریافت کد تایید"));
        QTest::keyClick(m_window, Qt::Key_Space);
        expectSnackBar(kInvalidPhone);
    }

    // Turning the slides round twice makes no slide (and decodes no picture)
    // again: the slides made on the first round are the ones shown after.
    void slideshowKeepsItsSlidesRoundTheRing()
    {
        Router &router = Router::instance();
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QTRY_VERIFY(shownNamed(m_window, "homeSlideshow"));
        QQuickItem *slideshow = shownNamed(m_window, "homeSlideshow");
        const auto pictures = [slideshow] {
            QSet<QQuickItem *> found;
            std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("networkPicture"))
                    found.insert(item);
                for (QQuickItem *child : item->childItems())
                    visit(child);
            };
            visit(slideshow);
            return found;
        };
        QTRY_VERIFY(!pictures().isEmpty());
        const auto slides = static_cast<int>(slideshow->property("slides").toList().size());
        QVERIFY(slides > 3); // more than the ring shows at once
        slideshow->forceActiveFocus(); // the arrows turn it; the timer waits
        const auto turnRound = [&] {
            for (int i = 0; i < slides; ++i) {
                QTest::keyClick(m_window, Qt::Key_Left);
                QTest::qWait(850); // one turn's animation
            }
        };
        turnRound();
        QList<QPointer<QQuickItem>> firstRound;
        for (QQuickItem *item : pictures())
            firstRound << item;
        turnRound();
        const QSet<QQuickItem *> secondRound = pictures();
        for (const QPointer<QQuickItem> &item : std::as_const(firstRound))
            QVERIFY(item && secondRound.contains(item.data()));
        QCOMPARE(secondRound.size(), firstRound.size());
        router.go(QStringLiteral("/desktop-main"), {}, true);
    }

    void noQmlWarnings()
    {
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    void cleanupTestCase() { m_root.stop(); }
};

QTEST_MAIN(TestShellRootViewQml)
#include "test_shell_root_view_qml.moc"
