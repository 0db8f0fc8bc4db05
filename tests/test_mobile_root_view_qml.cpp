// The program's root view in the phone set (MyApp.qml with the route stacks
// and every page, from the app's QML) in a 412 x 915 offscreen window against
// the stand-in service: a viewer walks from the splash through sign-in to a
// title and the player and back, never leaving the phone set; the bottom bar
// switches sections and keeps the snack bars above it. Any QML warning fails
// the run.
#include "config/app_colors.h"
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/local_storage/app_data.h"
#include "core/network/http_client.h"
#include "core/widgets/snack_bar_queue.h"
#include "page_registry.h"
#include "qml_probe.h"
#include "root_view_probe.h"
#include "root_window_case.h"
#include "service_http.h"
#include "service_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <functional>

Q_IMPORT_QML_PLUGIN(Orlavo_CorePlugin)
Q_IMPORT_QML_PLUGIN(OrlavoPlugin)

using qmlprobe::allItems;
using rootview::centreOf;
using rootview::isShown;
using rootview::loadFonts;
using rootview::shownButton;
using rootview::shownNamed;
using rootview::windowRect;

namespace {
// Texts count when partly on screen: the phone pages scroll under the bars.
QQuickItem *shownText(QQuickWindow *window, const QString &text)
{
    return rootview::shownText(window, text, rootview::Fit::Partly);
}

// The imdbId of the first title of that kind in the first home page.
QString firstOfKind(const ServiceProcess &service, const std::string &kind)
{
    ServiceHttp http(service);
    const Json home = http.getJson("/home?api=true&scrollIndex=0");
    QString found;
    std::function<void(const Json &)> visit = [&](const Json &node) {
        if (!found.isEmpty())
            return;
        if (node.is_object() && node.contains("type") && node["type"].is_string()
            && node["type"].get<std::string>() == kind) {
            const char *idKey = node.contains("imdbId") ? "imdbId" : "imdb_id";
            if (node.contains(idKey) && node[idKey].is_string())
                found = QString::fromStdString(node[idKey].get<std::string>());
        }
        if (node.is_structured())
            for (const Json &child : node)
                visit(child);
    };
    visit(home);
    return found;
}

// The splash and the player carry no /mobile- prefix and are listed by name. So /mobile-login
// passes by its prefix, while /desktop-login fails.
bool inPhoneSet(const QString &path)
{
    return path == QLatin1String("/splash") || path == QLatin1String("/video-player")
        || path.startsWith(QLatin1String("/mobile-"));
}
} // namespace

class TestMobileRootViewQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    RootWindowCase m_root;
    // Owned by the engine as its root object, so it must not be used after m_engine is reset.
    QQuickWindow *m_window = nullptr;
    // Every path the router showed, in order.
    QStringList m_shown;

    void click(QQuickItem *item)
    {
        // A failed check returns from this helper only; the calling slot carries on with its next
        // line.
        QVERIFY(item);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(item));
    }

    // Taps the part of `item` that is on screen above the bottom bar.
    void tapShownPart(QQuickItem *item)
    {
        QVERIFY(item);
        const QRectF shown
            = windowRect(item).intersected(QRectF(0, 0, m_window->width(), m_window->height() - 64));
        QVERIFY(!shown.isEmpty());
        QTest::mouseClick(m_window, Qt::LeftButton, {}, shown.center().toPoint());
    }

    void press(const QString &title)
    {
        QQuickItem *button = shownButton(m_window, title);
        QVERIFY2(button, qPrintable(title));
        click(button);
    }

    void typeInto(const char *name, const QString &text)
    {
        QQuickItem *field = shownNamed(m_window, name);
        QVERIFY2(field, name);
        click(field);
        // Keys are sent to the window, which passes them to the item with focus, so typing before
        // the field has it would lose characters.
        QTRY_VERIFY(field->hasActiveFocus());
        // toLatin1 gives 0 for a character outside Latin-1, so this helper suits digits and plain
        // Latin text only.
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // The stack view's transition settles before the next tap.
    void settle() { QTest::qWait(450); }

    // With ORLAVO_SHOTS_DIR set, a picture of the window goes there.
    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ORLAVO_SHOTS_DIR");
        // Without the variable the method returns before its long wait, so ordinary runs lose no
        // time to pictures.
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QTest::qWait(1200); // pictures come in and fade
        QVERIFY(m_window->grabWindow().save(dir + QLatin1Char('/') + name));
    }

private slots:
    void initTestCase()
    {
        m_root.start([](AppSettings &settings) {
            settings.probeHost = QStringLiteral("localhost");
            settings.mobileLayout = true;
        });
        m_root.storeTokens();
        if (QTest::currentTestFailed())
            return;

        // As the program starts the phone set.
        loadFonts();
        PageRegistry::s_mobileLayout = true;
        Router &router = Router::instance();
        router.setMobileLayout(true);
        router.setInitialLocation(QString());
        QCOMPARE(router.initialLocation(), QStringLiteral("/splash"));
        connect(
            &router, &Router::stackChanged, this, [this] { m_shown << Router::instance().currentPath(); });
        QObject::connect(
            &locator().get<HttpClient>(), &HttpClient::unauthorized, &router, &Router::goToSignIn);

        m_root.loadRoot();
        if (QTest::currentTestFailed())
            return;
        m_window = m_root.window();
        m_window->resize(412, 915);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // No text in the first frame: the program sets the shipped fonts once it is out.
        for (QQuickItem *item : allItems(m_window->contentItem()))
            QVERIFY2(!item->inherits("QQuickText"), qPrintable(item->property("text").toString()));
        QMetaObject::invokeMethod(m_window, "loadStacks");
    }

    void walkFromTheSplashToThePlayerAndBack()
    {
        Router &router = Router::instance();
        // Signed out: the splash probes, asks for the profile, is refused.
        QTRY_COMPARE_WITH_TIMEOUT(router.paths(), QStringList { "/mobile-login" }, 10000);
        QVERIFY(m_shown.startsWith(QStringLiteral("/splash")));
        QTRY_VERIFY(shownNamed(m_window, "phoneField"));
        QVERIFY(shownText(m_window, QStringLiteral("شماره همراه خود را وارد کنید")));
        settle();
        shoot(QStringLiteral("t-phone-page.png"));

        // A number too short: the red bar shows, and the whole button stays in view above it.
        typeInto("phoneField", QStringLiteral("123"));
        press(QStringLiteral("دریافت کد تایید"));
        const QString invalid = QStringLiteral("لطفا شماره همراه خود را به درستی وارد نمایید");
        QTRY_VERIFY(shownText(m_window, invalid));
        QQuickItem *button = shownButton(m_window, QStringLiteral("دریافت کد تایید"));
        QVERIFY(button);
        QTRY_VERIFY(qAbs(windowRect(shownNamed(m_window, "snackBar")).bottom() - m_window->height()) < 0.5);
        QTest::qWait(300); // both have moved; the bar stays for 3 s
        QVERIFY2(windowRect(button).bottom() <= windowRect(shownNamed(m_window, "snackBar")).top(),
            qPrintable(QStringLiteral("button ends at %1, bar starts at %2")
                           .arg(windowRect(button).bottom())
                           .arg(windowRect(shownNamed(m_window, "snackBar")).top())));
        while (SnackBarQueue::instance().isVisible())
            SnackBarQueue::instance().closeSnackBar();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QTRY_COMPARE(shownNamed(m_window, "phoneField")->property("text").toString(), QString());

        typeInto("phoneField", QStringLiteral("09123456789"));
        press(QStringLiteral("دریافت کد تایید"));
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-login", "/mobile-otp-verification" }));
        QTRY_VERIFY(shownText(m_window, QStringLiteral("کد تایید ارسال شده را وارد کنید")));
        settle();

        // "تغییر شماره همراه" closes the code page; the number is still there.
        click(shownText(m_window, QStringLiteral("تغییر شماره همراه")));
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-login" });
        settle();
        QCOMPARE(
            shownNamed(m_window, "phoneField")->property("text").toString(), QStringLiteral("09123456789"));
        press(QStringLiteral("دریافت کد تایید"));
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-login", "/mobile-otp-verification" }));
        settle();

        // The first box has the keyboard; the code goes to the number of the route.
        QTRY_VERIFY(shownNamed(m_window, "codeBox0") && shownNamed(m_window, "codeBox0")->hasActiveFocus());
        // In a text box Backspace edits: the page stays.
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QTest::qWait(200);
        QCOMPARE(router.paths(), (QStringList { "/mobile-login", "/mobile-otp-verification" }));
        shoot(QStringLiteral("t-code-page.png"));
        for (const QChar c : QStringLiteral("1234"))
            QTest::keyClick(m_window, c.toLatin1());
        press(QStringLiteral("تایید"));
        QTRY_COMPARE_WITH_TIMEOUT(router.paths(), QStringList { "/mobile-main" }, 10000);
        QVERIFY(!QCoro::waitFor(AppData::getAccessToken()).isEmpty());

        // Home: slides, cards and the bottom bar; a card opens the title above the shell.
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "homeCard"), 10000);
        QTRY_VERIFY(shownNamed(m_window, "bottomNavBar"));
        settle();
        shoot(QStringLiteral("t-home.png"));
        // The continue-watching row above the feed leaves the first card
        // below the fold: the viewer scrolls down to it.
        shownNamed(m_window, "homeScroll")->setProperty("contentY", 360);
        settle();
        tapShownPart(shownNamed(m_window, "homeCard"));
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details" }));
        settle();
        QVERIFY(!shownNamed(m_window, "bottomNavBar"));

        router.go(
            QStringLiteral("/video-player"), QVariantList { true, QStringLiteral("/nonexistent/file.mp4") });
        QTRY_COMPARE(
            router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details", "/video-player" }));
        settle();
        router.backRoute();
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details" }));
        settle();
        // Closing the player asks for the desktop title bar: the phone set has none.
        QVERIFY(!shownText(m_window, QStringLiteral("Orlavo")));
        router.backRoute();
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        QTRY_VERIFY(shownNamed(m_window, "bottomNavBar"));

        for (const QString &path : m_shown)
            QVERIFY2(inPhoneSet(path), qPrintable(path));
    }

    void bottomBarSwitchesSectionsAndHoldsTheSnackBarsAbove()
    {
        Router &router = Router::instance();
        settle();
        click(shownText(m_window, QStringLiteral("جستجو")));
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-search" });
        settle();
        click(shownText(m_window, QStringLiteral("پروفایل")));
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-profile" });
        settle();

        const QString text = QStringLiteral("لطفا به حساب کاربری خود وارد شوید.");
        SnackBarQueue::instance().showSnackBar(text, AppColors::color(AppColors::red40));
        QTRY_VERIFY(shownText(m_window, text));
        QQuickItem *bar = shownNamed(m_window, "bottomNavBar");
        QVERIFY(bar);
        QTRY_VERIFY(
            qAbs(windowRect(shownNamed(m_window, "snackBar")).bottom() - windowRect(bar).top()) < 0.5);
        while (SnackBarQueue::instance().isVisible())
            SnackBarQueue::instance().closeSnackBar();

        click(shownText(m_window, QStringLiteral("خانه")));
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        for (const QString &path : m_shown)
            QVERIFY2(inPhoneSet(path), qPrintable(path));
    }

    void movieDetailsPlayThroughTheFileSheet()
    {
        Router &router = Router::instance();
        const QString movie = firstOfKind(m_root.service(), "movie");
        QVERIFY(!movie.isEmpty());
        router.go(QStringLiteral("/mobile-movie-details"), QVariantList { QStringLiteral("movie"), movie });
        QTRY_VERIFY_WITH_TIMEOUT(
            shownNamed(m_window, "playControl") && shownNamed(m_window, "playControl")->isEnabled(), 10000);
        QVERIFY(shownText(m_window, QStringLiteral("ژانر فیلم")));
        QVERIFY(!shownNamed(m_window, "allEpisodesHeader"));
        settle();
        press(QStringLiteral("پخش آنلاین"));
        QTRY_VERIFY(shownNamed(m_window, "playMovie"));
        settle();
        click(shownNamed(m_window, "playMovie"));
        QTRY_COMPARE(
            router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details", "/video-player" }));
        settle();
        router.backRoute();
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details" }));
        router.backRoute();
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        settle();
    }

    // The phone's details page draws the title's ratings, its cast and the
    // comments section as the service gives them.
    void movieDetailsShowRatingsCastAndComments()
    {
        Router &router = Router::instance();
        const QString movie = firstOfKind(m_root.service(), "movie");
        QVERIFY(!movie.isEmpty());
        ServiceHttp http(m_root.service());
        const Json record = http.getJson("/movie/" + movie.toStdString() + "?api=files")["movie"];
        QVERIFY(record.is_object());
        QStringList ratings; // in the row's order: the service's own, metacritic, IMDb
        for (const char *key : { "orlavo_rate", "meta_score", "imdb_rate" }) {
            const Json value = record.contains(key) ? record[key] : Json();
            if (!value.is_null())
                ratings << QString::fromStdString(
                    value.is_string() ? value.get<std::string>() : value.dump());
        }
        QVERIFY2(!ratings.isEmpty(), "the stand-in's movie has no ratings");
        QVERIFY(record.contains("peopleList"));
        const Json &people = record["peopleList"];
        QVERIFY(people.is_array() && !people.empty());

        router.go(QStringLiteral("/mobile-movie-details"), QVariantList { QStringLiteral("movie"), movie });
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "titleName"), 10000);
        // The values drawn in the row, once the page has come in.
        const auto shownRatings = [this] {
            QStringList shown;
            if (QQuickItem *row = shownNamed(m_window, "ratingsRow"))
                for (QQuickItem *item : qmlprobe::allNamed(row, QStringLiteral("ratingValue")))
                    if (isShown(item))
                        shown << item->property("text").toString();
            return shown;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownRatings(), ratings, 10000);

        QQuickItem *cast = shownNamed(m_window, "castRow", rootview::Fit::Anywhere);
        QVERIFY(cast);
        QCOMPARE(cast->property("count").toInt(), int(people.size()));
        QVERIFY(rootview::shownText(
            m_window, QString::fromStdString(people[0]["name"].get<std::string>()), rootview::Fit::Anywhere));
        QVERIFY(shownNamed(m_window, "commentsSection", rootview::Fit::Anywhere));
        QVERIFY(shownNamed(m_window, "writeCommentButton", rootview::Fit::Anywhere));

        router.backRoute();
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        settle();
    }

    void seriesEpisodesShowAndHide()
    {
        Router &router = Router::instance();
        const QString series = firstOfKind(m_root.service(), "tvshow");
        QVERIFY(!series.isEmpty());
        router.go(QStringLiteral("/mobile-movie-details"), QVariantList { QStringLiteral("tvshow"), series });
        QTRY_VERIFY_WITH_TIMEOUT(qmlprobe::byName(m_window->contentItem(), "allEpisodesHeader")
                && isShown(qmlprobe::byName(m_window->contentItem(), "allEpisodesHeader")),
            10000);
        QVERIFY(!shownNamed(m_window, "playControl"));
        QQuickItem *body = qmlprobe::byName(m_window->contentItem(), "episodesBody");
        QVERIFY(body);
        // Shown when read: the chips and the episode cards.
        QTRY_VERIFY(body->height() > 0);
        settle();

        QQuickItem *toggle = qmlprobe::byName(m_window->contentItem(), "episodesToggle");
        QVERIFY(toggle);
        // The toggle sits low on the page: bring it into view first.
        QQuickItem *scroll = shownNamed(m_window, "detailsScroll");
        QVERIFY(scroll);
        const double shift = toggle->mapToScene(QPointF()).y() - m_window->height() / 2.0;
        scroll->setProperty("contentY", qMax(0.0, scroll->property("contentY").toDouble() + shift));
        settle();
        QVERIFY(shownNamed(m_window, "seasonChip"));
        shoot(QStringLiteral("t-details-series-seasons.png"));
        click(toggle);
        QTRY_COMPARE(body->height(), 0.0);
        QTRY_VERIFY(!shownNamed(m_window, "seasonChip"));
        click(toggle);
        QTRY_VERIFY(body->height() > 0);
        QTRY_VERIFY(shownNamed(m_window, "seasonChip"));
        router.backRoute();
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        for (const QString &path : m_shown)
            QVERIFY2(inPhoneSet(path), qPrintable(path));
    }

    void storyOpensFromTheHomeThumbnailsAndClosesByPullingDown()
    {
        Router &router = Router::instance();
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        // Signed in: the announcements are there, as thumbnails under the slides.
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "storyThumbnail"), 10000);
        QQuickItem *scroll = shownNamed(m_window, "homeScroll");
        QVERIFY(scroll);
        scroll->setProperty("contentY", scroll->property("originY"));
        settle();
        click(shownNamed(m_window, "storyThumbnail"));
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", "/mobile-story" }));
        QTRY_VERIFY(shownNamed(m_window, "storyMarks"));
        QVERIFY(shownNamed(m_window, "storyTitle"));
        settle();
        shoot(QStringLiteral("t-story.png"));

        // Taps: the left half shows the next story, the right half the one
        // before; looked for well within a story's 5 s, so that the story's
        // own advance cannot pass for a tap.
        QQuickItem *pages = shownNamed(m_window, "storyPages");
        QVERIFY(pages);
        const int first = pages->property("currentIndex").toInt();
        QVERIFY(pages->property("count").toInt() > first + 1);
        const int middle = m_window->height() / 2;
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(m_window->width() / 4, middle));
        QTRY_COMPARE_WITH_TIMEOUT(pages->property("currentIndex").toInt(), first + 1, 1500);
        settle();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(m_window->width() * 3 / 4, middle));
        QTRY_COMPARE_WITH_TIMEOUT(pages->property("currentIndex").toInt(), first, 1500);
        settle();

        // A pull down of more than 80 pixels goes back (well before the stories run out).
        QCOMPARE(router.currentPath(), QStringLiteral("/mobile-story"));
        QPoint at(m_window->width() / 2, 120);
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        for (int i = 0; i < 40; ++i) {
            at.ry() += 14;
            QTest::mouseMove(m_window, at, 16);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at, 16);
        QTRY_COMPARE_WITH_TIMEOUT(router.paths(), QStringList { "/mobile-main" }, 1500);
    }

    // The slides turn round the ring with the slides made once: no slide
    // (and no picture) is made again on a turn, those off the path are
    // hidden, and the one turned in is drawn.
    void slidesTurnRoundTheRingMadeOnce()
    {
        Router &router = Router::instance();
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "mobileSlides"), 10000);
        QQuickItem *slides = shownNamed(m_window, "mobileSlides");
        QVERIFY(slides->property("count").toInt() > 3);
        const auto pictures = [slides] {
            QSet<QQuickItem *> found;
            for (QQuickItem *item : qmlprobe::allNamed(slides, u"networkPicture"))
                found.insert(item);
            return found;
        };
        const auto shown = [&] {
            int count = 0;
            for (QQuickItem *picture : pictures())
                count += picture->isVisible() ? 1 : 0;
            return count;
        };
        const int slideCount = slides->property("count").toInt();
        QTRY_COMPARE_WITH_TIMEOUT(int(pictures().size()), slideCount, 5000);
        const QSet<QQuickItem *> made = pictures();
        QList<QPointer<QQuickItem>> kept;
        for (QQuickItem *item : made)
            kept << item;
        for (int turn = 0; turn < 2; ++turn) {
            const int before = slides->property("currentIndex").toInt();
            QTRY_VERIFY_WITH_TIMEOUT(slides->property("currentIndex").toInt() != before, 6000);
            QTRY_VERIFY(!slides->property("moving").toBool());
            QCOMPARE(shown(), 3);
            for (const QPointer<QQuickItem> &item : std::as_const(kept))
                QVERIFY(item && pictures().contains(item.data()));
            const QRectF box = windowRect(slides).intersected(QRectF(0, 0, m_window->width(), 200));
            const QColor middle = m_window->grabWindow().pixelColor(box.center().toPoint());
            QVERIFY(middle != QColor(AppColors::black06));
        }
    }

    // On the home slides a tap opens the title; a drag down the page does not.
    void slideOpensOnATapNotOnADrag()
    {
        Router &router = Router::instance();
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "mobileSlides"), 10000);
        QQuickItem *scroll = shownNamed(m_window, "homeScroll");
        QVERIFY(scroll);
        scroll->setProperty("contentY", scroll->property("originY"));
        settle();
        QQuickItem *slides = shownNamed(m_window, "mobileSlides");
        const QRectF box
            = windowRect(slides).intersected(QRectF(0, 0, m_window->width(), m_window->height() - 64));
        QVERIFY(box.height() > 200);
        QPoint at(int(box.center().x()), int(box.top()) + 40);
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        for (int i = 0; i < 12; ++i) {
            at.ry() += 10;
            QTest::mouseMove(m_window, at, 16);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at, 16);
        QTest::qWait(600);
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        settle();

        QTest::mouseClick(m_window, Qt::LeftButton, {}, box.center().toPoint());
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details" }));
        settle();
        router.backRoute();
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        settle();
    }

    // The back keys close the pushed pages of the phone set too.
    void backKeysCloseThePushedPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const QVariant title = QVariantList { QStringLiteral("movie"), QStringLiteral("tt0") };
        QTest::newRow("story, Esc") << "/mobile-story" << QVariant(0) << int(Qt::Key_Escape) << 0;
        QTest::newRow("details, Alt+Left")
            << "/mobile-movie-details" << title << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("watch list, Backspace")
            << "/mobile-watchlist" << QVariant() << int(Qt::Key_Backspace) << 0;
        QTest::newRow("downloads, the back key")
            << "/mobile-downloads" << QVariant() << int(Qt::Key_Back) << 0;
    }
    void backKeysCloseThePushedPages()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, extra);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Router &router = Router::instance();
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        router.go(path, extra);
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", path }));
        settle();
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        settle();
    }

    // Ctrl+F over a pushed page opens the search section, whose field (left
    // alone when the section is opened by a tap) takes the keyboard.
    void ctrlFOpensTheSearchWithItsFieldFocused()
    {
        Router &router = Router::instance();
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        router.go(QStringLiteral("/mobile-movie-details"),
            QVariantList { QStringLiteral("movie"), QStringLiteral("tt0") });
        QTRY_COMPARE(router.paths(), (QStringList { "/mobile-main", "/mobile-movie-details" }));
        settle();
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-search" });
        QTRY_VERIFY(shownNamed(m_window, "searchField"));
        QTRY_VERIFY(shownNamed(m_window, "searchField")->hasActiveFocus());
        settle();
        router.go(QStringLiteral("/mobile-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
        settle();
    }

    // Every page of the phone set, as a screen reader meets it: each control
    // that takes a tap or typing reads as a named control.
    void everyControlHasAName()
    {
        const QString movie = firstOfKind(m_root.service(), "movie");
        const QString series = firstOfKind(m_root.service(), "tvshow");
        QVERIFY(!movie.isEmpty() && !series.isEmpty());
        const QList<rootview::WalkStop> stops {
            { "/mobile-main", {}, "homeCard" },
            { "/mobile-search", {}, nullptr },
            { "/mobile-profile", {}, nullptr },
            { "/mobile-movie-details", QVariantList { QStringLiteral("movie"), movie }, "titleName" },
            { "/mobile-movie-details", QVariantList { QStringLiteral("tvshow"), series },
                "allEpisodesHeader" },
            { "/mobile-search-result", QVariantList { QVariant(), QVariant(), QStringLiteral("a") },
                nullptr },
            { "/mobile-search-filter", QVariantMap {}, "filterConfirm" },
            { "/mobile-favorites", {}, nullptr },
            { "/mobile-watchlist", {}, nullptr },
            { "/mobile-downloads", {}, nullptr },
        };
        rootview::walkExpectingNamedControls(m_window, stops);
        if (QTest::currentTestFailed())
            return;
        Router &router = Router::instance();
        router.go(QStringLiteral("/mobile-main"), {}, true);
        QTRY_COMPARE(router.paths(), QStringList { "/mobile-main" });
    }

    void noQmlWarnings() { QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.text())); }

    void cleanupTestCase() { m_root.stop(); }
};

// Creates the GUI application that the window needs before the slots run.
QTEST_MAIN(TestMobileRootViewQml)
#include "test_mobile_root_view_qml.moc"
