// Each search page itself (its real QML and state) against the stand-in
// service: the texts a viewer reads are drawn, lists fill from the service,
// and the page raises no QML warning.
#include "features/main/presentation/search_page/search_filter_page_state.h"
#include "features/main/presentation/search_page/search_filters.h"
#include "features/main/presentation/search_page/search_page_state.h"
#include "features/main/presentation/search_page/search_result_page_state.h"
#include "features/main/presentation/search_page/typing_search_page_state.h"
#include "qml_probe.h"
#include "qml_service_case.h"
#include "qt_quick_leak_suppressions.h"
#include "service_http.h"
#include "service_process.h"
#include "ui_qml_loader.h"

#include <QQuickItem>
#include <QtTest>

using qmlprobe::drawn;

namespace {

// The drawn text items showing exactly `text`.
int drawnTexts(QQuickItem *root, const QString &text)
{
    int found = 0;
    for (QQuickItem *item : qmlprobe::allItems(root))
        if (item->inherits("QQuickText") && item->property("text").toString() == text && drawn(item))
            ++found;
    return found;
}

QStringList missing(QQuickItem *root, const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        if (drawnTexts(root, t) == 0)
            out << t;
    return out;
}

int drawnNamed(QQuickItem *root, const char *name)
{
    return int(qmlprobe::drawnNamed(root, QString::fromLatin1(name)).size());
}

void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// The requests the service logged for `path`, with their query.
QStringList asked(const ServiceProcess &service, const QString &path)
{
    const QRegularExpression line(QStringLiteral("^GET (%1\\S*) ").arg(QRegularExpression::escape(path)),
        QRegularExpression::MultilineOption);
    QStringList out;
    for (const QRegularExpressionMatch &m : line.globalMatch(service.logText()))
        out << m.captured(1);
    return out;
}

// The viewer moving the page by `dy` px (within its bounds), one frame.
void scrollBy(QQuickItem *scroll, double dy)
{
    const double max = qMax(0.0, scroll->property("contentHeight").toReal() - scroll->height());
    const double y = qBound(0.0, scroll->property("contentY").toReal() + dy, max);
    scroll->setProperty("contentY", y);
    QTest::qWait(16);
}

} // namespace

class TestSearchPagesQml : public QObject {
    Q_OBJECT
    QmlServiceCase m_case;

private slots:
    void initTestCase()
    {
        // Requests are logged with their query, so that the test can count the pages asked.
        m_case.start({ QStringLiteral("--log-queries") });
        if (QTest::currentTestFailed())
            return;
        // Searches of viewers without a token become the recent searches.
        ServiceHttp http(m_case.service());
        QVERIFY(http.get("flash/search/wolf?api=true&limit=20&start=0"));
    }

    void init() { QmlServiceCase::beginTest(); }
    void cleanup() { QmlServiceCase::endTest(); }

    void desktopSearchPage()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSearchPage.qml"), {}, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchPageState *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 10000);
        QTRY_COMPARE(
            missing(page,
                { QStringLiteral("آخرین جستجوهای من"), QStringLiteral("پاک کردن"), QStringLiteral("wolf"),
                    QStringLiteral("ژانرهای برتر"), QStringLiteral("کمدی"), QStringLiteral("رمانتیک"),
                    QStringLiteral("جدیدترین فیلمها"), QStringLiteral("جدیدترین سریالها") }),
            QStringList());
        QVERIFY(state->movies()->count() > 0 && state->tvshows()->count() > 0);
        // The field takes the keys when the page opens.
        QVERIFY(qmlprobe::byName(page, "searchField")->hasFocus());
        // "پاک کردن" puts the block away.
        click(loader.window(), qmlprobe::byName(page, "historyClear"));
        QTRY_COMPARE(drawnTexts(page, QStringLiteral("آخرین جستجوهای من")), 0);
        QCOMPARE(drawnTexts(page, QStringLiteral("جدیدترین فیلمها")), 1);
    }

    void mobileSearchPage()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("MobileSearchPage.qml"), {}, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 10000);
        QTRY_COMPARE(missing(page,
                         { QStringLiteral("ژانرهای برتر"), QStringLiteral("کمدی"),
                             QStringLiteral("جدیدترین فیلمها") }),
            QStringList());
        QCOMPARE(drawnTexts(page, QStringLiteral("آخرین جستجوهای من")), 0);
    }

    void typingSearchPage()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopTypingSearchPage.qml"),
            { { QStringLiteral("extra"), QStringLiteral("a") } }, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<TypingSearchPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 10000);
        QVERIFY(
            state->movies()->count() > 0 && state->tvshows()->count() > 0 && state->people()->count() > 0);
        QTRY_COMPARE(
            missing(
                page, { QStringLiteral("فیلم ها"), QStringLiteral("سریال ها"), QStringLiteral("هنرمندان") }),
            QStringList());
        QCOMPARE(drawnNamed(page, "kindArrow"), 2);
        // The lists lay their rows out on a later frame than the headings.
        QTRY_VERIFY(drawnNamed(page, "rowName") > 0);
        QTRY_VERIFY(drawnNamed(page, "personName") > 0);
        // Rows are made for what is in sight, not for all the titles.
        QVERIFY(qmlprobe::allNamed(page, QStringLiteral("rowName")).size() < 2 * 20 + 1);
        QCOMPARE(qmlprobe::byName(page, "searchField")->property("text").toString(), QStringLiteral("a"));
    }

    // Opening the page with a text asks for one page; nothing more comes
    // until the viewer scrolls. Several openings, as the replies' timing varies.
    void typingSearchAsksOnePageOnOpening()
    {
        for (int opening = 0; opening < 9; ++opening) {
            const qsizetype before = asked(m_case.service(), QStringLiteral("/flash/search/")).size();
            UiQmlLoader loader;
            QQuickItem *page = loader.load(QStringLiteral("DesktopTypingSearchPage.qml"),
                { { QStringLiteral("extra"), QStringLiteral("a") } }, QSize(1200, 800));
            QVERIFY2(page, qPrintable(loader.errorString()));
            auto *state = page->findChild<TypingSearchPageState *>();
            QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->movies()->count() > 0, 10000);
            QTRY_VERIFY(drawnNamed(page, "rowName") > 0);
            QTest::qWait(300); // a second page would have been asked by now
            const QStringList pages = asked(m_case.service(), QStringLiteral("/flash/search/")).mid(before);
            QVERIFY2(pages.size() == 1,
                qPrintable(QStringLiteral("opening %1: %2").arg(opening).arg(pages.join(u' '))));
            QVERIFY2(pages.first().contains(QLatin1String("start=0")), qPrintable(pages.first()));
        }
    }

    // Scrolled to the end of the results, where a page comes back empty:
    // three more movements at the end ask nothing.
    void resultsEndIsNotAskedAgainByScrolling()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSearchResultPage.qml"),
            { { QStringLiteral("extra"), QVariantList { QStringLiteral("tvshows") } } }, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchResultPageState *>();
        QQuickItem *scroll = qmlprobe::byName(page, "resultScroll");
        QVERIFY(scroll);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->results()->count() > 0, 10000);
        const auto pagesAsked = [&] { return asked(m_case.service(), QStringLiteral("/tvshows")).size(); };
        const qsizetype before = pagesAsked();
        const auto atEnd = [&] {
            return scroll->property("contentY").toReal() + scroll->height()
                >= scroll->property("contentHeight").toReal() - 1;
        };
        // Down to the end, until the last page has come back empty.
        int stillAtEnd = 0;
        for (int turn = 0; turn < 3000 && stillAtEnd < 20; ++turn) {
            scrollBy(scroll, 400);
            stillAtEnd = atEnd() && !state->isLoading() ? stillAtEnd + 1 : 0;
        }
        QVERIFY(atEnd());
        QVERIFY(pagesAsked() > before);
        const qsizetype atTheEnd = pagesAsked();
        // Past any pause a retry might wait for, three movements near the end.
        QTest::qWait(1200);
        for (int move = 0; move < 3; ++move) {
            scrollBy(scroll, -150);
            scrollBy(scroll, 400);
            QTest::qWait(150);
        }
        QTest::qWait(300);
        QVERIFY2(pagesAsked() == atTheEnd,
            qPrintable(asked(m_case.service(), QStringLiteral("/tvshows")).mid(before).join(u' ')));
    }

    void desktopResultsPage()
    {
        UiQmlLoader loader;
        const QVariantList arguments { QStringLiteral("movies"), QVariant(), QString(),
            QVariantMap { { QStringLiteral("page"), 0 }, { QStringLiteral("dubbed"), true } } };
        QQuickItem *page = loader.load(QStringLiteral("DesktopSearchResultPage.qml"),
            { { QStringLiteral("extra"), arguments } }, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchResultPageState *>();
        // Opened after the first frame; the first page has come back.
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->param().page == 2, 10000);
        QVERIFY(state->results()->count() > 0);
        QTRY_COMPARE(
            missing(page,
                { QStringLiteral("جستجوی پیشرفته"), QStringLiteral("فیلم ها"), QStringLiteral("دوبله") }),
            QStringList());
        QTRY_VERIFY(drawnNamed(page, "cardName") > 0);
        QTRY_VERIFY(drawnNamed(page, "searchRatingsLine") > 0);
        // Removing the chip reloads without the condition.
        QQuickItem *close = nullptr;
        for (QQuickItem *item : qmlprobe::allNamed(page, QStringLiteral("chipClose")))
            if (drawn(item))
                close = item;
        QVERIFY(close);
        click(loader.window(), close);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->results()->count() > 0, 10000);
        QVERIFY(!state->param().dubbed.has_value());
        QTRY_COMPARE(drawnTexts(page, QStringLiteral("دوبله")), 0);
    }

    void mobileResultsInFlashMode()
    {
        UiQmlLoader loader;
        const QVariantList arguments { QVariant(), QVariant(), QStringLiteral("a") };
        QQuickItem *page = loader.load(QStringLiteral("MobileSearchResultPage.qml"),
            { { QStringLiteral("extra"), arguments } }, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchResultPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(state->isFlash() && !state->isLoading(), 10000);
        QTRY_COMPARE(missing(page, { QStringLiteral("فیلم ها") }), QStringList());
        QTRY_VERIFY(drawnNamed(page, "rowName") > 0);
        QCOMPARE(drawnTexts(page, QStringLiteral("جستجو بر اساس فیلترهای زیر")), 0);
    }

    void mobileResultsWithFilters()
    {
        UiQmlLoader loader;
        // Typed values, as the pages of this program hand them over.
        BaseInitModel genre;
        genre.id = 1;
        genre.faName = QStringLiteral("ژانر یک");
        const QVariantList arguments { QVariant::fromValue(SearchTypeEnum::tvshows),
            QVariant::fromValue(genre) };
        QQuickItem *page = loader.load(QStringLiteral("MobileSearchResultPage.qml"),
            { { QStringLiteral("extra"), arguments } }, QSize(400, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchResultPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && state->param().page == 2, 10000);
        QVERIFY(!state->isFlash());
        QCOMPARE(state->param().type, SearchTypeEnum::tvshows);
        QCOMPARE(state->param().genre->id, 1);
        QTRY_COMPARE(missing(page,
                         { QStringLiteral("جستجو بر اساس فیلترهای زیر"), QStringLiteral("سریال ها"),
                             QStringLiteral("ژانر یک") }),
            QStringList());
    }

    void filterPages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("desktop") << QStringLiteral("DesktopSearchFilterPage.qml")
                                 << QStringList { QStringLiteral("جستجوی پیشرفته"),
                                        QStringLiteral("جستجو در"), QStringLiteral("فیلمها"),
                                        QStringLiteral("سریالها"), QStringLiteral("ژانر"),
                                        QStringLiteral("ترتیب نمایش"), QStringLiteral("امتیاز IMDB"),
                                        QStringLiteral("امتیاز کاربران"), QStringLiteral("کشور سازنده"),
                                        QStringLiteral("زبان"), QStringLiteral("دوبله فارسی"),
                                        QStringLiteral("زیرنویس فارسی"), QStringLiteral("جستجو"),
                                        QStringLiteral("7"), QStringLiteral("جستجو بر اساس فیلتر های زیر:"),
                                        QStringLiteral("امتیاز IMDB: 7"), QStringLiteral("انتخاب کنید") };
        QTest::newRow("mobile") << QStringLiteral("MobileSearchFilterPage.qml")
                                << QStringList { QStringLiteral("فیلتر ها"), QStringLiteral("فیلمها"),
                                       QStringLiteral("ژانر"), QStringLiteral("امتیاز IMDB"),
                                       QStringLiteral("دوبله فارسی"), QStringLiteral("7"),
                                       QStringLiteral("دیدن نتایج") };
    }
    void filterPages()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        UiQmlLoader loader;
        const QVariantMap param { { QStringLiteral("page"), 1 },
            { QStringLiteral("userSelectedIMDBrate"),
                QVariantMap {
                    { QStringLiteral("id"), 3 }, { QStringLiteral("name"), QStringLiteral("7") } } } };
        QQuickItem *page = loader.load(file, { { QStringLiteral("extra"), param } },
            file.startsWith(QLatin1String("Mobile")) ? QSize(400, 900) : QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<SearchFilterPageState *>();
        QVERIFY(state);
        QTRY_COMPARE(missing(page, texts), QStringList());
        QCOMPARE(state->kind(), QStringLiteral("movies"));
    }
};

QTEST_MAIN(TestSearchPagesQml)
#include "test_search_pages_qml.moc"
