// The desktop details page itself, loaded from its QML against the stand-in
// service: it builds without QML errors, shows the title, covers spoilers,
// opens and closes an answers block, and opens the rate popup and the
// write-comment sheet. With ORLAVO_SHOTS_DIR set it also saves pictures of
// each step there.
#include "config/app_styles.h"
#include "config/settings.h"
#include "features/main/presentation/movie_details/movie_details_page_state.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "service_http.h"
#include "service_process.h"
#include "service_sign_in.h"
#include "test_paths.h"
#include "tinted_image_provider.h"
#include "ui_fakes.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// These two are defined by code generated for the QML modules, so no header declares them. They
// must be declared outside the unnamed namespace below, or the names would stand for other,
// undefined functions.
void qml_register_types_Orlavo_Core();
void qml_register_types_Orlavo();

namespace {
const QUrl kPageFile(QStringLiteral("qrc:/qt/qml/Orlavo/DesktopMovieDetailsPage.qml"));

// The compiled-in test data directory lies two levels below the source root. The root serves to
// find the shipped fonts under assets/fonts.
const QString kSourceRoot = QString::fromUtf8(kTestDataDir) + QStringLiteral("/../..");

// The type is the feed's own string and is handed to the page unchanged together with the id.
struct Pick {
    QString type;
    QString imdbId;
};

// The two flags are independent, so different comments may supply them: answers under the first
// comment and a spoiler in the fourth give true. A reply that is no object or has no comment list
// gives false, so the caller just moves on to the next title.
bool hasAnswersAndSpoiler(const Json &page)
{
    bool answers = false;
    bool spoiler = false;
    // Each key is tested before it is read, because indexing a const Json with an absent key is
    // not allowed.
    if (!page.is_object() || !page.contains("commentList") || !page["commentList"].is_array())
        return false;
    for (const Json &c : page["commentList"]) {
        if (c.contains("replyList") && c["replyList"].is_array() && !c["replyList"].empty())
            answers = true;
        // value() works only on objects, hence the test before it. A missing spoilerAlert counts
        // as false.
        if (c.contains("components") && c["components"].is_object()
            && c["components"].value("spoilerAlert", false))
            spoiler = true;
    }
    return answers && spoiler;
}

// The details page of `title` in a window of its own, loaded but not shown yet.
struct DetailsWindow {
    // The order matters: setSource() builds the page at once, so the image provider and the
    // initial properties have to be in place before it. The engine takes ownership of the
    // provider.
    explicit DetailsWindow(const Pick &title)
    {
        view.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        // The page follows the window's size, so the tests can check positions on the page against
        // view.width() and view.height().
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1312, 900);
        // The page gets its title by position in this list: type first, then id.
        view.setInitialProperties({ { QStringLiteral("extra"), QVariantList { title.type, title.imdbId } } });
        view.setSource(kPageFile);
    }
    QQuickView view;
};
} // namespace

using qmlprobe::allItems;
using qmlprobe::byName;

// initTestCase() runs once and fills m_service and m_picks, which the tests then share. Each test
// and data row opens its own DetailsWindow, so no page state passes from one to the next, while
// the signed-in service stays the same.
class TestDetailsView : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    uifakes::CrashReportsInTempDir m_reports;
    // Declared before m_service, so the service object is destroyed first and this directory after
    // it.
    QTemporaryDir m_tokens;
    std::unique_ptr<ServiceProcess> m_service;
    QList<Pick> m_picks; // a movie, then a series, each with answers and a spoiler on page one
    QString m_shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR");

    // Does nothing without a directory, and then the wait is skipped too: the steps after a
    // picture run 400 ms sooner in a plain run. A failed save is recorded as a test failure but
    // returns only from here, so the calling test goes on.
    void shoot(QQuickView &view, const QString &name)
    {
        if (m_shots.isEmpty())
            return;
        QTest::qWait(400); // fades and pictures settle
        QDir().mkpath(m_shots);
        QVERIFY(view.grabWindow().save(m_shots + QLatin1Char('/') + name));
    }

private slots:
    // When a check fails here, Qt Test skips the test functions. That lets them use m_service and
    // m_picks.at() without checking again.
    void initTestCase()
    {
        // Both registrations have to precede the first DetailsWindow, whose page is loaded from
        // these modules.
        qml_register_types_Orlavo_Core();
        qml_register_types_Orlavo();
        QVERIFY(AppStyles::useShippedFonts(kSourceRoot + QStringLiteral("/assets/fonts")));

        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--quiet") });
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        QVERIFY(signInClient(*m_service, m_tokens.path()));

        ServiceHttp http(*m_service);
        // Titles of the first feed pages whose first comments have both.
        for (int cursor = 0; cursor < 6 && m_picks.size() < 2; ++cursor) {
            // Pages 0 to 5 are asked for at most, and the loop ends early once both picks are
            // found.
            const Json home = http.getJson("/home?api=true&scrollIndex=" + std::to_string(cursor));
            // Walks the whole reply, however deeply titles are nested in it. It is a std::function
            // because a lambda held in auto cannot call itself by name.
            std::function<void(const Json &)> visit = [&](const Json &node) {
                // Titles may carry their id under either key. For a node that is no object this
                // falls back to the second key, and the is_object() test below turns the node
                // away.
                const char *idKey = node.is_object() && node.contains("imdbId") ? "imdbId" : "imdb_id";
                if (node.is_object() && node.contains(idKey) && node[idKey].is_string()
                    && node.contains("type") && node["type"].is_string()) {
                    const QString type = QString::fromStdString(node["type"].get<std::string>());
                    // This fixes the order the tests rely on: index 0 is a movie, index 1 is not.
                    // With a feed of series A, movie B, series C, A is passed over because no
                    // movie is held yet, then B and C are taken if their comments qualify.
                    const bool wanted = m_picks.isEmpty() ? type == QStringLiteral("movie")
                                                          : type != QStringLiteral("movie");
                    const std::string id = node[idKey].get<std::string>();
                    // The request for comments stands last, so it is made only for a title of the
                    // wanted type. The size test is still needed here because the walk goes on
                    // through the rest of the page after the second pick.
                    if (wanted && m_picks.size() < 2
                        && hasAnswersAndSpoiler(
                            http.getJson("/api/comments/" + id + "?scrollIndex=0&api=true")))
                        m_picks << Pick { type, QString::fromStdString(id) };
                }
                // Objects and arrays are both entered; looping over an object gives its values. A
                // title that was picked is searched further as well.
                if (node.is_structured())
                    for (const Json &child : node)
                        visit(child);
            };
            visit(home);
        }
        QCOMPARE(m_picks.size(), 2);
    }

    void page_data()
    {
        // The column holds an index into m_picks, so the row names depend on the order set in
        // initTestCase().
        QTest::addColumn<int>("pick");
        QTest::newRow("movie") << 0;
        QTest::newRow("series") << 1;
    }
    void page()
    {
        // The steps below share one window and build on each other: the block opened here is
        // closed later, and the popup is dismissed before the sheet opens.
        QFETCH(int, pick);
        const Pick title = m_picks.at(pick);
        const bool movie = title.type == QStringLiteral("movie");
        // Warnings are collected across tests, so those of an earlier row are dropped before this
        // page is built.
        qmlprobe::QmlWarnings::clear();

        DetailsWindow details(title);
        QQuickView &view = details.view;
        // A page that failed to build has no root object, so this has to pass before root is used
        // below.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(qmlprobe::QmlWarnings::text()));
        view.show();
        QQuickItem *root = view.rootObject();
        auto *state = root->findChild<MovieDetailsPageState *>();
        QVERIFY(state);
        // The title and the comments have separate loading states, so each gets its own wait of up
        // to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(state->hasContent() && !state->isLoading(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->commentsLoading() && state->comments()->rowCount() > 0, 10000);

        QCOMPARE(byName(root, "titleName")->property("text").toString(), state->name());
        // Visible on the movie row and hidden on the series row.
        QCOMPARE(byName(root, "playControl")->isVisible(), movie);
        QVERIFY(!byName(root, "pageLoading")->isVisible());
        shoot(view, QStringLiteral("details-%1-top.png").arg(title.type));

        // Spoilers start covered: their text is not shown.
        int spoilerRow = -1;
        int answersRow = -1;
        MovieCommentsModel *comments = state->comments();
        for (int i = 0; i < comments->rowCount(); ++i) {
            const QModelIndex at = comments->index(i);
            // Only the first matching row of each kind is kept. Both may turn out to be the same
            // comment.
            if (spoilerRow < 0 && comments->data(at, MovieCommentsModel::IsSpoilerRole).toBool())
                spoilerRow = i;
            if (answersRow < 0 && comments->data(at, MovieCommentsModel::HasRepliesRole).toBool())
                answersRow = i;
        }
        QVERIFY(spoilerRow >= 0 && answersRow >= 0);
        bool sawCovered = false;
        // Most items have no "covered" property; isValid() leaves them out. One visible covered
        // text is enough.
        for (QQuickItem *item : allItems(root))
            if (item->isVisible() && item->property("covered").isValid())
                sawCovered = sawCovered || item->property("covered").toBool();
        QVERIFY(sawCovered);

        // Open one answers block: it fades in and the toggle reads "بستن".
        const QList<QQuickItem *> blocks = qmlprobe::allNamed(root, u"answersBlock");
        // Each comment has its own block, hidden or not, in the order of the model. This equality
        // is what allows answersRow to index the blocks.
        QCOMPARE(blocks.size(), comments->rowCount());
        QQuickItem *block = blocks.at(answersRow);
        QVERIFY(!block->isVisible());
        state->toggleReplies(answersRow);
        // The block fades in, so full opacity is waited for, not checked at once.
        QTRY_COMPARE(block->opacity(), 1.0);
        QVERIFY(block->isVisible());

        // Scroll the comments into view for the picture.
        auto *scroll = byName(root, "detailsScroll");
        QQuickItem *section = byName(root, "commentsSection");
        // Measured against the scrolled content, not the window, so the result does not depend on
        // the current scroll position.
        const qreal target
            = section->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        // Leaves 20 pixels above the section but never scrolls past the end. With content 3000
        // high in a view of 900 the limit is 2100, so a section at 2500 gives 2100 instead of
        // 2480.
        scroll->setProperty(
            "contentY", qMin(target - 20, scroll->property("contentHeight").toReal() - scroll->height()));
        shoot(view, QStringLiteral("details-%1-comments.png").arg(title.type));

        // A tap reveals a covered text, a second tap covers it again.
        QQuickItem *spoiler = nullptr;
        for (QQuickItem *item : allItems(root)) {
            if (!item->isVisible() || !item->property("covered").toBool())
                continue;
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            // Clicks are sent in window coordinates, so only a text whose centre lies within the
            // window's height can be tapped.
            if (centre.y() > 0 && centre.y() < view.height()) {
                spoiler = item;
                break;
            }
        }
        QVERIFY(spoiler);
        // Taken once and used for both taps, so the second lands on the same spot as the first.
        const QPoint centre
            = spoiler->mapToScene(QPointF(spoiler->width() / 2, spoiler->height() / 2)).toPoint();
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(spoiler->property("covered").toBool(), false);
        QTest::qWait(500);
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(spoiler->property("covered").toBool(), true);

        state->toggleReplies(answersRow);
        QTRY_VERIFY(!block->isVisible());

        // The rate popup and the write-comment sheet open over the page.
        QVERIFY(state->requestRating());
        // The content item is the parent of the page's root, so a search from here also finds what
        // is laid over the page.
        QQuickItem *window = view.contentItem();
        // The popup's items may not exist yet, so the lookup is repeated on every try and tested
        // for null first.
        QTRY_VERIFY(byName(window, "rateStars") && byName(window, "rateStars")->isVisible());
        // A star's state is read from the picture it shows. Children without a path add nothing to
        // the count.
        const auto yellowStars = [&] {
            int n = 0;
            for (QQuickItem *star : byName(window, "rateStars")->childItems())
                n += star->property("path").toString().endsWith(QLatin1String("rate-yellow.svg")) ? 1 : 0;
            return n;
        };
        QCOMPARE(yellowStars(), state->userRate());
        QCOMPARE(
            byName(window, "rateValue")->property("text").toString(), QString::number(state->userRate()));
        // The third star from the left: three yellow stars and the value 3.
        QList<QQuickItem *> stars = byName(window, "rateStars")->childItems();
        // The child order need not be the order on screen, so sorting by x makes index 2 the third
        // star from the left.
        std::sort(stars.begin(), stars.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        // Children without a width, such as a Repeater, are no stars and would spoil both the
        // count and the index.
        stars.removeIf([](QQuickItem *item) { return item->width() <= 0; });
        QCOMPARE(stars.size(), 10);
        QTest::mouseClick(&view, Qt::LeftButton, {},
            stars.at(2)->mapToScene(QPointF(stars.at(2)->width() / 2, stars.at(2)->height() / 2)).toPoint());
        QTRY_COMPARE(yellowStars(), 3);
        QCOMPARE(byName(window, "rateValue")->property("text").toString(), QStringLiteral("3"));
        shoot(view, QStringLiteral("details-%1-rate-popup.png").arg(title.type));
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::qWait(300);
        QVERIFY(state->openWriteComment(QVariant()));
        shoot(view, QStringLiteral("details-%1-write-comment.png").arg(title.type));
        QTest::keyClick(&view, Qt::Key_Escape);

        // Read last, so warnings from the popup and the sheet count as well as those from loading.
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    // A comment sent while the viewer reads the comments: the list reloads
    // under the viewer, who stays at the same place on the page.
    void sendingACommentKeepsThePlace()
    {
        const Pick title = m_picks.at(0);
        qmlprobe::QmlWarnings::clear();
        DetailsWindow details(title);
        QQuickView &view = details.view;
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(qmlprobe::QmlWarnings::text()));
        view.show();
        QQuickItem *root = view.rootObject();
        auto *state = root->findChild<MovieDetailsPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(state->hasContent() && !state->isLoading(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->commentsLoading() && state->comments()->rowCount() > 0, 10000);
        // Signing in has its own timing, apart from the title and comments, and the comment is
        // sent only once the token is there.
        QTRY_VERIFY(!state->accessToken().isEmpty());
        QTest::qWait(200); // the comments are laid out

        auto *scroll = byName(root, "detailsScroll");
        QQuickItem *section = byName(root, "commentsSection");
        // At the end of the page, the comments in view.
        const qreal place = scroll->property("contentHeight").toReal() - scroll->height();
        // The page has to be taller than the window; otherwise there is no scroll position to lose
        // and the test would prove nothing.
        QVERIFY(place > 0);
        scroll->setProperty("contentY", place);
        QTest::qWait(50);
        QVERIFY(section->mapToScene(QPointF(0, 0)).y() < view.height());

        // Through the sheet, as the viewer does it.
        QSignalSpy sent(state, &MovieDetailsPageState::commentSent);
        // The spy is already attached, so a signal sent at any point from here on is counted.
        QVERIFY(state->openWriteComment(QVariant()));
        QQuickItem *window = view.contentItem();
        QTRY_VERIFY(byName(window, "commentField") && byName(window, "commentField")->isVisible());
        QTest::qWait(300);
        // Key presses go to the item with focus, so letters typed before this would not reach the
        // field.
        QTRY_VERIFY(byName(window, "commentField")->hasActiveFocus());
        for (const char c : { 'n', 'i', 'c', 'e' })
            QTest::keyClick(&view, c);
        QQuickItem *send = byName(window, "sendComment");
        QQuickItem *field = byName(window, "commentField");
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("nice"));
        QTRY_VERIFY(send->isVisible() && send->isEnabled());
        QTest::mouseClick(&view, Qt::LeftButton, {},
            send->mapToScene(QPointF(send->width() / 2, send->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(sent.count() == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->commentsLoading() && state->comments()->rowCount() > 0, 10000);
        QTest::qWait(200);
        const qreal after = scroll->property("contentY").toReal();
        // The place is compared as a distance from the top, with less than two pixels allowed:
        // from 1500, 1501.5 passes and 1502 fails.
        QVERIFY2(qAbs(after - place) < 2, qPrintable(QStringLiteral("%1, was %2").arg(after).arg(place)));
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    // A title that cannot be loaded: the empty frame says so, offers a retry
    // and cannot be played; the retry against a healthy service loads it.
    void failedTitle_data()
    {
        // The value selects the service's arguments and the expected notice text, and it names the
        // pictures.
        QTest::addColumn<QString>("fault");
        QTest::newRow("every request fails with 500") << "fail";
        QTest::newRow("title and comments malformed") << "malformed";
    }
    void failedTitle()
    {
        QFETCH(QString, fault);
        const Pick title = m_picks.at(0); // a movie: it has a play control
        QStringList arguments;
        // The first case fails every request. The second spoils only two paths, the title's and
        // its comments', so the option is given once for each.
        if (fault == QLatin1String("fail"))
            arguments = QStringList { QStringLiteral("--fail-rate"), QStringLiteral("1") };
        else
            arguments = QStringList { QStringLiteral("--malformed"), QStringLiteral("/movie/") + title.imdbId,
                QStringLiteral("--malformed"), QStringLiteral("/api/comments/") + title.imdbId };
        // A second service beside m_service, which keeps running and later answers the retry.
        ServiceProcess faulty(arguments);
        QVERIFY2(faulty.isRunning(), qPrintable(faulty.errorString()));
        // Reads the log afresh on each call. The closing space ends the id, so a request for tt123
        // is not counted for tt12.
        const auto titleRequests = [&] {
            return int(
                faulty.logText().count(QStringLiteral("GET /movie/") + title.imdbId + QLatin1Char(' ')));
        };
        const AppSettings healthy = AppSettings::current();
        AppSettings broken = healthy;
        broken.serviceUrl = faulty.baseUrl();
        // The settings are shared by the whole process, so they are switched before the page is
        // built and sends its first request.
        AppSettings::setCurrent(broken);
        // A failed check returns from the test early; the guard still puts the settings back, so
        // later tests do not turn to the faulty service.
        auto restore = qScopeGuard([&] { AppSettings::setCurrent(healthy); });
        qmlprobe::QmlWarnings::clear();

        DetailsWindow details(title);
        QQuickView &view = details.view;
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(qmlprobe::QmlWarnings::text()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();
        auto *state = root->findChild<MovieDetailsPageState *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(state->loadFailed() && !state->isLoading(), 10000);
        QVERIFY(!state->hasContent());

        // The notice is drawn inside the window, above the empty frame.
        QQuickItem *notice = byName(root, "loadFailedNotice");
        QVERIFY(notice && notice->isVisible());
        // An unreadable reply is named as such, a failed request in the page's own words.
        QCOMPARE(byName(root, "loadFailedText")->property("text").toString(),
            fault == QLatin1String("malformed") ? QStringLiteral("پاسخ سرور قابل خواندن نبود.")
                                                : QStringLiteral("اطلاعات این عنوان دریافت نشد."));
        // isVisible() tells nothing about size or position, so the rectangle is checked too: it
        // must not be empty and must lie wholly within the window.
        const QRectF noticeRect = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
        QVERIFY(noticeRect.width() > 0 && noticeRect.height() > 0);
        QVERIFY2(QRectF(0, 0, view.width(), view.height()).contains(noticeRect), "notice outside the window");
        QVERIFY(!byName(root, "pageLoading")->isVisible());
        QQuickItem *retry = byName(root, "retryButton");
        QVERIFY(retry && retry->isVisible());
        QVERIFY(QRectF(0, 0, view.width(), view.height())
                    .contains(retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()))));
        // The frame stays: the play control shows but takes no tap; the cast
        // heading shows though there is no cast.
        QQuickItem *play = byName(root, "playControl");
        QVERIFY(play->isVisible());
        QVERIFY(!play->isEnabled());
        QVERIFY(byName(root, "castHeading")->isVisible());
        shoot(view, QStringLiteral("details-%1-failed.png").arg(fault));

        // Counts attempts to start playing; the tap on the disabled control must cause none.
        QSignalSpy playing(state, &MovieDetailsPageState::playingListRequested);
        QTest::mouseClick(&view, Qt::LeftButton, {},
            play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint());
        QTest::qWait(300); // nor does anything ask again by itself
        QCOMPARE(playing.count(), 0);
        // The one request is the page's own first load.
        QCOMPARE(titleRequests(), 1);

        // Retry with the service healthy again: the title loads, the notice goes.
        AppSettings::setCurrent(healthy);
        // The same page stays open while the settings change under it, so the retry has to use the
        // address now in force.
        QTest::mouseClick(&view, Qt::LeftButton, {},
            retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(state->hasContent() && !state->isLoading(), 10000);
        QVERIFY(!state->loadFailed());
        QVERIFY(!notice->isVisible());
        QVERIFY(play->isEnabled());
        QCOMPARE(byName(root, "titleName")->property("text").toString(), state->name());
        // Without this, the comparison above would also hold if both texts were empty.
        QVERIFY(!state->name().isEmpty());
        QCOMPARE(titleRequests(), 1); // the retry went to the healthy service only
        shoot(view, QStringLiteral("details-%1-retried.png").arg(fault));

        // A failed load must stay free of QML warnings too, both while the frame is empty and
        // after the retry.
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }
};

// Supplies main() with the application object and runs the slots. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDetailsView)
#include "test_details_view.moc"
