// The favourites, watch list and profile pages themselves, desktop and
// mobile, against the stand-in service signed in as the demo viewer: what
// each draws, paging a grid to its end by scrolling (requests counted at the
// service), the tab bar, and the delete sheet asked from a card.
#include "config/app_colors.h"
#include "core/widgets/mobile_profile_widget.h"
#include "features/main/presentation/library/favorite_page_state.h"
#include "features/main/presentation/library/profile_page_state.h"
#include "features/main/presentation/library/watch_list_page_state.h"
#include "features/main/presentation/provider/profile_provider.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "service_process.h"
#include "service_sign_in.h"
#include "tinted_image_provider.h"
#include "ui_fakes.h"
#include "ui_qml_loader.h"

#include <QRegularExpression>
#include <QtTest>

using qmlprobe::byName;
using qmlprobe::drawn;
using qmlprobe::drawnNamed;

namespace {

const QString kDemoPhone = QStringLiteral("09123456789");

int requestsInLog(const ServiceProcess &service, const QString &path)
{
    const QRegularExpression line(QStringLiteral("^GET %1 ").arg(QRegularExpression::escape(path)),
        QRegularExpression::MultilineOption);
    return int(service.logText().count(line));
}

QStringList texts(const QList<QQuickItem *> &items)
{
    QStringList list;
    for (QQuickItem *item : items)
        list << item->property("text").toString();
    return list;
}

void click(QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

// The viewer scrolling a page's list down to its end, a frame at a time.
void scrollToEnd(QQuickItem *scroll)
{
    const double max = qMax(0.0, scroll->property("contentHeight").toReal() - scroll->height());
    for (double y = scroll->property("contentY").toReal(); y < max; y = qMin(max, y + 400)) {
        scroll->setProperty("contentY", qMin(max, y + 400));
        QTest::qWait(16);
    }
}

} // namespace

class TestListsPagesQml : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;
    std::unique_ptr<ServiceProcess> m_service;
    std::unique_ptr<qmlprobe::QmlWarnings> m_warnings;

    // A fresh service and demo viewer for each test: removals stick.
    void startService()
    {
        m_service = std::make_unique<ServiceProcess>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        QVERIFY(signInClient(*m_service, m_tokens.path(), kDemoPhone));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tokens.isValid());
        m_warnings = std::make_unique<qmlprobe::QmlWarnings>();
    }
    void init()
    {
        qmlprobe::QmlWarnings::clear();
        startService();
    }
    void cleanup()
    {
        MobileProfileWidget::instance().dismiss();
        uifakes::settleAnswers();
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    // The desktop favourites: the grid's cards with their names and delete
    // controls, paged by scrolling to the end and no further; a card's
    // delete control asks with its name and a confirmation takes it away.
    void desktopFavourites()
    {
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QQuickItem *page = loader.load(QStringLiteral("DesktopFavoritePage.qml"), {}, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<FavoritePageState *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(state->titles()->count() == 20 && !state->isLoading(), 10000);
        const QString first = state->titles()->index(0).data(LibraryTitlesModel::NameRole).toString();
        QTRY_VERIFY(texts(drawnNamed(page, u"cardName")).contains(first));
        QVERIFY(!drawnNamed(page, u"cardDelete").isEmpty());
        QVERIFY(!drawn(byName(page, "favoritesLoading")));

        QQuickItem *scroll = byName(page, "favoritesScroll");
        for (int guard = 0; state->cursor() && guard < 10; ++guard) {
            scrollToEnd(scroll);
            QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 10000);
        }
        QVERIFY(!state->cursor());
        QCOMPARE(state->titles()->count(), 55);
        scrollToEnd(scroll);
        QTest::qWait(200);
        QCOMPARE(requestsInLog(*m_service, QStringLiteral("/api/favorite")), 3);

        scroll->setProperty("contentY", 0);
        QTest::qWait(50);
        click(drawnNamed(page, u"cardDelete").value(0));
        MobileProfileWidget &sheet = MobileProfileWidget::instance();
        QVERIFY(sheet.sheetOpen());
        QCOMPARE(sheet.sheetName(), first);
        sheet.dismiss();
        QTest::qWait(50);
        QCOMPARE(state->titles()->count(), 55);

        click(drawnNamed(page, u"cardDelete").value(0));
        sheet.confirm();
        QTRY_COMPARE(state->titles()->count(), 54);
        QTRY_VERIFY(!texts(drawnNamed(page, u"cardName")).contains(first));
    }

    // The desktop watch list: both tab halves drawn, a tap on the half
    // shown brings the series with their own cards, and Delete on a focused
    // card asks for that card.
    void desktopWatchList()
    {
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QQuickItem *page = loader.load(QStringLiteral("DesktopWatchListPage.qml"), {}, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<WatchListPageState *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->tvshows()->count() == 20, 10000);
        QQuickItem *tabs = byName(page, "watchListTabs");
        QVERIFY(drawn(tabs));
        QCOMPARE(texts(drawnNamed(tabs, u"")).filter(QRegularExpression(QStringLiteral("."))),
            (QStringList { QStringLiteral("فیلم ها"), QStringLiteral("سریال ها") }));
        const QString movie = state->movies()->index(0).data(LibraryTitlesModel::NameRole).toString();
        const QString series = state->tvshows()->index(0).data(LibraryTitlesModel::NameRole).toString();
        QTRY_VERIFY(texts(drawnNamed(page, u"cardName")).contains(movie));

        click(byName(tabs, "tabMovies"));
        QVERIFY(!state->isMovieTab());
        QTRY_VERIFY(texts(drawnNamed(page, u"cardName")).contains(series));
        QVERIFY(!texts(drawnNamed(page, u"cardName")).contains(movie));

        QQuickItem *card = drawnNamed(page, u"cardName").value(0)->parentItem()->parentItem();
        card->forceActiveFocus();
        QTest::keyClick(loader.window(), Qt::Key_Delete);
        QVERIFY(MobileProfileWidget::instance().sheetOpen());
        QCOMPARE(MobileProfileWidget::instance().sheetName(), series);
    }

    // The mobile favourites: the app bar's title, rows with name and trash
    // control; the trash control asks with the row's name.
    void mobileFavourites()
    {
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QQuickItem *page = loader.load(QStringLiteral("MobileFavoritesPage.qml"), {}, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<FavoritePageState *>();
        QVERIFY(state && state->isMobile());
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->titles()->count() == 20, 10000);
        QVERIFY(texts(qmlprobe::allNamed(byName(page, "favoritesAppBar"), u""))
                    .contains(QStringLiteral("علاقه مندی ها")));
        const QString first = state->titles()->index(0).data(LibraryTitlesModel::NameRole).toString();
        QTRY_COMPARE(texts(drawnNamed(page, u"favoriteName")).value(0), first);

        click(drawnNamed(page, u"favoriteDelete").value(0));
        QCOMPARE(MobileProfileWidget::instance().sheetName(), first);
        MobileProfileWidget::instance().confirm();
        QTRY_COMPARE(state->titles()->count(), 19);
        QTRY_VERIFY(texts(drawnNamed(page, u"favoriteName")).value(0) != first);
    }

    // The mobile watch list: its title, the tab bar and the two-column grid
    // with a "حذف" button per card; the series tab after a tap.
    void mobileWatchList()
    {
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QQuickItem *page = loader.load(QStringLiteral("MobileWatchListPage.qml"), {}, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<WatchListPageState *>();
        QVERIFY(state && state->isMobile());
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->movies()->count() == 20, 10000);
        QVERIFY(texts(qmlprobe::allNamed(byName(page, "watchListAppBar"), u""))
                    .contains(QStringLiteral("لیست تماشا")));
        QVERIFY(drawn(byName(page, "watchListTabs")));
        QTRY_VERIFY(drawnNamed(page, u"watchListDelete").size() >= 4);
        QVERIFY(!drawn(byName(page, "watchListLoading")));

        click(byName(page, "tabSeries"));
        QVERIFY(!state->isMovieTab());
        click(drawnNamed(page, u"watchListDelete").value(1));
        QCOMPARE(MobileProfileWidget::instance().sheetName(),
            state->tvshows()->index(1).data(LibraryTitlesModel::NameRole).toString());
    }

    // The profiles: the desktop row shows the name and the phone under
    // "شماره همراه"; the mobile card shows them above the four menu entries.
    void profiles()
    {
        ProfileProvider provider; // the one the pages show
        QCOMPARE(ProfileProvider::current(), &provider);
        {
            UiQmlLoader loader;
            QQuickItem *page = loader.load(QStringLiteral("DesktopProfilePage.qml"), {}, QSize(1200, 800));
            QVERIFY2(page, qPrintable(loader.errorString()));
            auto *state = page->findChild<ProfilePageState *>();
            QVERIFY(state && !state->isMobile());
            QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && !state->name().isEmpty(), 10000);
            QTRY_VERIFY(drawn(byName(page, "nameField")));
            QCOMPARE(byName(page, "nameField")->property("text").toString(), state->name());
            QCOMPARE(byName(page, "contactField")->property("text").toString(), kDemoPhone);
            QCOMPARE(
                byName(page, "contactLabel")->property("text").toString(), QStringLiteral("شماره همراه"));
            QVERIFY(drawn(byName(page, "profilePicture")));
        }
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QQuickItem *page = loader.load(QStringLiteral("MobileProfilePage.qml"), {}, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<ProfilePageState *>();
        QVERIFY(state && state->isMobile());
        QTRY_VERIFY(drawn(byName(page, "profileName")));
        QCOMPARE(byName(page, "profileName")->property("text").toString(), state->name());
        QCOMPARE(byName(page, "profileContact")->property("text").toString(), kDemoPhone);
        QTRY_COMPARE(texts(drawnNamed(page, u"profileMenuText")),
            (QStringList { QStringLiteral("لیست تماشا"), QStringLiteral("علاقه\u200cمندی ها"),
                QStringLiteral("دانلود ها"), QStringLiteral("تنظیمات"), QStringLiteral("خروج از حساب") }));
    }

    // Offline, with no profile held, the phone card shows the placeholder in
    // a round frame that stands out from the card: the circle's top edge
    // differs from the card, the box's corner outside the circle is the card.
    void offlinePhoneProfileShowsARoundPlaceholder()
    {
        m_service->stop();
        ProfileProvider provider;
        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QQuickItem *page = loader.load(QStringLiteral("MobileProfilePage.qml"), {}, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<ProfilePageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 10000);
        QVERIFY(state->pictureUrl().isEmpty());
        QQuickItem *picture = byName(page, "profilePicture");
        QTRY_VERIFY(drawn(picture));
        QTest::qWait(300);
        const QImage shot = loader.window()->grabWindow();
        const QRectF box = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        const QColor card = shot.pixelColor(QPoint(int(box.left()) + 2, int(box.top()) + 2));
        const QColor edge = shot.pixelColor(QPoint(int(box.center().x()), int(box.top()) + 1));
        QCOMPARE(card.rgb(), AppColors::color(AppColors::greyCard1D).rgb());
        QVERIFY2(qAbs(edge.lightness() - card.lightness()) > 20,
            qPrintable(QStringLiteral("edge %1, card %2").arg(edge.name(), card.name())));
    }
};

QTEST_MAIN(TestListsPagesQml)
#include "test_lists_pages_qml.moc"
