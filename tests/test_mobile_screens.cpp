// The phone set's own rules: where a refused sign-in leads in each set, the
// bottom bar's section switches, and the story screen's timing and pull.
#include "config/router/router.h"
#include "features/main/presentation/mobile/story_page/story_page_state.h"
#include "features/main/presentation/widgets/mobile/bottom_nav_state.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Titles and image names carry the position, t0 and n0.png first, so a test can tell from a title
// alone which story was shown. A count of 0 gives an empty list.
QList<NotificationModel> announcements(int count)
{
    QList<NotificationModel> list;
    for (int i = 0; i < count; ++i) {
        NotificationModel n;
        n.title = QStringLiteral("t%1").arg(i);
        n.imageUrl = QStringLiteral("n%1.png").arg(i);
        list << n;
    }
    return list;
}

// Stands in for what the story page reaches outside itself: it supplies the list and counts the
// requests to go back. Both callbacks capture this, so a fixture has to outlive the StoryPageState
// built from it and stay at the same address; the tests declare it first for that reason. The
// count is read when the list is asked for, not when backend() is called.
struct StoryFixture {
    int backs = 0;
    int count = 5;
    StoryPageState::Backend backend()
    {
        StoryPageState::Backend b;
        b.stories = [this] { return announcements(count); };
        b.back = [this] { ++backs; };
        return b;
    }
};
} // namespace

// Qt Test runs the private slots as tests and feeds each row of a slot ending in _data to the slot
// of the same name without the suffix. Each test builds its own Router or StoryFixture, so nothing
// carries over between tests or rows.
class TestMobileScreens : public QObject {
    Q_OBJECT

private slots:
    // The first path in "before" is where the router starts and the rest are pushed on top of it.
    // Column names and types have to match the QFETCH lines in the test.
    void refusedSignInGoesToTheRunningSetsSignIn_data()
    {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("signIn");
        QTest::newRow("desktop, from a title in the shell")
            << false << QStringList { "/desktop-main", "/desktop-movie-details" } << "/desktop-login";
        QTest::newRow("phone, from a title above the shell")
            << true << QStringList { "/mobile-main", "/mobile-movie-details" } << "/mobile-login";
        QTest::newRow("phone, from the player")
            << true << QStringList { "/mobile-main", "/mobile-movie-details", "/video-player" }
            << "/mobile-login";
        QTest::newRow("phone, from the splash") << true << QStringList { "/splash" } << "/mobile-login";
    }
    void refusedSignInGoesToTheRunningSetsSignIn()
    {
        QFETCH(bool, mobile);
        QFETCH(QStringList, before);
        QFETCH(QString, signIn);
        Router router(nullptr);
        router.setMobileLayout(mobile);
        router.setInitialLocation(before.first());
        router.start();
        for (const QString &path : before.mid(1))
            router.go(path, QVariantList { QStringLiteral("movie"), QStringLiteral("tt1") });
        // Confirms the stack was really built as the row describes, so that the single entry
        // checked after goToSignIn() shows the older pages were dropped.
        QCOMPARE(router.paths(), before);

        router.goToSignIn();
        QCOMPARE(router.paths(), QStringList { signIn });
        // With sign-in as the only entry, going back has nowhere to lead and must leave the stack
        // as it is.
        router.backRoute();
        QCOMPARE(router.paths(), QStringList { signIn });
    }

    // Both "/" and an empty location fall back to the splash of the layout in force, so the same
    // router gives "/splash" as a phone and "/desktop-splash" once switched.
    void phoneSetStartsAtItsSplash()
    {
        Router router(nullptr);
        router.setMobileLayout(true);
        router.setInitialLocation(QStringLiteral("/"));
        QCOMPARE(router.initialLocation(), QStringLiteral("/splash"));
        router.setMobileLayout(false);
        router.setInitialLocation(QString());
        QCOMPARE(router.initialLocation(), QStringLiteral("/desktop-splash"));
    }

    void bottomBarSwitchesSectionsWithAClearedStack()
    {
        Router router(nullptr);
        router.setMobileLayout(true);
        router.setInitialLocation(QStringLiteral("/mobile-main"));
        router.start();
        BottomNavState nav(router);
        QCOMPARE(nav.highlightedIndex(), 0);
        QCOMPARE(BottomNavState::entries().at(0).text, QStringLiteral("خانه"));
        QCOMPARE(BottomNavState::entries().at(1).text, QStringLiteral("جستجو"));
        QCOMPARE(BottomNavState::entries().at(2).text, QStringLiteral("پروفایل"));

        // A title above the shell covers the bar and leaves its highlight.
        router.go(QStringLiteral("/mobile-movie-details"),
            QVariantList { QStringLiteral("movie"), QStringLiteral("tt1") });
        QVERIFY(!router.isShellOnTop());
        QCOMPARE(nav.highlightedIndex(), 0);

        // The tap comes while a title covers the shell: the stack goes from main plus details to
        // search alone, so neither the old section nor the title is left to go back to.
        nav.tapIndex(1);
        QCOMPARE(router.paths(), QStringList { "/mobile-search" });
        QVERIFY(router.isShellOnTop());
        QCOMPARE(nav.highlightedIndex(), 1);
        router.backRoute();
        QCOMPARE(router.paths(), QStringList { "/mobile-search" });

        // The section shown: nothing to do.
        QSignalSpy changes(&router, &Router::stackChanged);
        nav.tapIndex(1);
        QCOMPARE(changes.size(), 0);

        nav.tapIndex(2);
        QCOMPARE(router.paths(), QStringList { "/mobile-profile" });
        QCOMPARE(nav.highlightedIndex(), 2);
        nav.tapIndex(0);
        QCOMPARE(router.paths(), QStringList { "/mobile-main" });
        QCOMPARE(nav.highlightedIndex(), 0);

        // Signing out and in again builds the shell anew, on home.
        nav.tapIndex(2);
        router.goToSignIn();
        router.go(QStringLiteral("/mobile-main"), {}, true);
        BottomNavState fresh(router);
        QCOMPARE(fresh.highlightedIndex(), 0);
    }

    void storiesRunFromTheStartIndexThenGoBack()
    {
        StoryFixture f;
        StoryPageState story(f.backend());
        // Connected before start(), because the first story's own restart is part of the count
        // checked below.
        QSignalSpy restarts(&story, &StoryPageState::storyRestarted);
        QVERIFY(!story.isReady());
        story.start(2);
        QVERIFY(story.isReady());
        QCOMPARE(story.stories().size(), 5);
        QCOMPARE(story.index(), 2);
        QCOMPARE(story.storyTimer().interval(), 5000);

        // Each story's time runs out in turn: the third, fourth and fifth, then back.
        QStringList shown;
        // Emitting timeout directly runs the page's handler at once instead of waiting five
        // seconds a story. The limit of 10 ends the loop should the timer stay active after the
        // last story.
        while (story.storyTimer().isActive() && shown.size() < 10) {
            shown << story.stories().at(story.index()).toMap().value(QStringLiteral("title")).toString();
            QCOMPARE(f.backs, 0);
            QVERIFY(QMetaObject::invokeMethod(&story.storyTimer(), "timeout", Qt::DirectConnection));
        }
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(shown, (QStringList { "t2", "t3", "t4" }));
        QCOMPARE(f.backs, 1);
        // One restart for start(2) and one for each move, to index 3 and to index 4; the third
        // timeout goes back instead of restarting.
        QCOMPARE(restarts.size(), 3);
        // Nothing more once closed.
        story.next();
        story.tapAt(300, 400);
        QCOMPARE(f.backs, 1);
    }

    // The second argument of tapAt is the width, so the middle lies at 200. That exact point
    // counts as the right half and goes back, while 199 is still the left half and goes on.
    void tapsAndSwipesMoveBetweenStories()
    {
        StoryFixture f;
        StoryPageState story(f.backend());
        story.start(0);
        // Right to left: the left half goes on, the right half goes back.
        story.tapAt(390, 400); // right half on the first: starts it again
        QCOMPARE(story.index(), 0);
        QVERIFY(story.storyTimer().isActive());
        story.tapAt(10, 400);
        QCOMPARE(story.index(), 1);
        story.tapAt(200, 400);
        QCOMPARE(story.index(), 0);
        story.showPage(4); // a swipe settled on the last page
        QCOMPARE(story.index(), 4);
        story.tapAt(199, 400); // forward past the last
        QCOMPARE(f.backs, 1);
    }

    // A double such as 1.0 is accepted as a number, but the text "3" is not parsed and falls to 0,
    // as does a missing value. An index of 9 is held to the last of the five stories, 4.
    void startIndexIsReadAsAnIntegerOnly_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<int>("index");
        QTest::newRow("integer") << QVariant(3) << 3;
        QTest::newRow("number from JSON") << QVariant(1.0) << 1;
        QTest::newRow("text") << QVariant(QStringLiteral("3")) << 0;
        QTest::newRow("none") << QVariant() << 0;
        QTest::newRow("past the end") << QVariant(9) << 4;
    }
    void startIndexIsReadAsAnIntegerOnly()
    {
        QFETCH(QVariant, extra);
        QFETCH(int, index);
        StoryFixture f;
        StoryPageState story(f.backend());
        story.start(extra);
        QCOMPARE(story.index(), index);
    }

    // An empty list still counts as ready but starts no timer, and neither a tap nor next() may be
    // taken as moving past the last story, which would close the page.
    void emptyListShowsNothingUntilBack()
    {
        StoryFixture f;
        f.count = 0;
        StoryPageState story(f.backend());
        story.start(2);
        QVERIFY(story.isReady());
        QVERIFY(!story.storyTimer().isActive());
        story.tapAt(390, 400);
        story.next();
        QCOMPARE(f.backs, 0);
    }

    // Each QPointF is just a pair here: x holds the offset and y the movement, both negative while
    // pulling down. Closing needs an offset beyond -80, so -80 itself stays open and -81 closes,
    // and the movement must still be downward: at -100 with a movement of 5 the page stays.
    // Further updates past the limit must not close it again.
    void pullingDownPastEightyPixelsCloses_data()
    {
        // Successive scroll updates: (offset, movement since the last one).
        QTest::addColumn<QList<QPointF>>("updates");
        QTest::addColumn<int>("backs");
        QTest::newRow("stops at 60") << QList<QPointF> { { -20, -20 }, { -40, -20 }, { -60, -20 } } << 0;
        QTest::newRow("stops at 80") << QList<QPointF> { { -40, -40 }, { -80, -40 } } << 0;
        QTest::newRow("passes 80") << QList<QPointF> { { -40, -40 }, { -80, -40 }, { -81, -1 } } << 1;
        QTest::newRow("keeps pulling past 80")
            << QList<QPointF> { { -90, -90 }, { -120, -30 }, { -150, -30 } } << 1;
        QTest::newRow("moving back up beyond 80") << QList<QPointF> { { -100, 5 }, { -90, 10 } } << 0;
    }
    void pullingDownPastEightyPixelsCloses()
    {
        QFETCH(QList<QPointF>, updates);
        QFETCH(int, backs);
        StoryFixture f;
        StoryPageState story(f.backend());
        story.start(0);
        for (const QPointF &u : updates)
            story.onScrollUpdate(u.x(), u.y());
        QCOMPARE(f.backs, backs);
    }

    // The first update closes the page and the second brings the offset back within the limit. The
    // third, -120 moving by -70, would be enough to close a page still open, so the count of 1
    // shows that returning below 80 doesn't arm the pull again.
    void springBackAfterClosingDoesNotCloseTwice()
    {
        StoryFixture f;
        StoryPageState story(f.backend());
        story.start(0);
        story.onScrollUpdate(-100, -100);
        story.onScrollUpdate(-50, 50);
        story.onScrollUpdate(-120, -70);
        QCOMPARE(f.backs, 1);
    }
};

// Runs the tests under a QCoreApplication, without a GUI, so code that needs widgets or a window
// can't be exercised here. The moc include below is needed because the Q_OBJECT class is defined
// in a source file rather than a header.
QTEST_GUILESS_MAIN(TestMobileScreens)
#include "test_mobile_screens.moc"
