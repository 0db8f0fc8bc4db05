#include "config/settings.h"
#include "core/utils/platform/desktop/window_manager_helper.h"
#include "core/utils/platform/desktop/window_place.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QtTest>

namespace {
// One start of the desktop window as the app makes it: first bounds for the
// screen, the place of the last run if there is one, kept from then on.
struct Start {
    WindowManagerHelper helper;
    QQuickWindow window;
    QCoro::Task<> task;

    Start()
        : task(helper.init())
    {
        WindowPlace::keep(&window, QStringLiteral("desktop"));
        helper.setSavedPlace(WindowPlace::saved(QStringLiteral("desktop")));
        window.resize(
            WindowManagerHelper::firstBounds(QGuiApplication::primaryScreen()->availableGeometry().size()));
        helper.attachWindow(&window);
    }
};
} // namespace

class TestShellWindow : public QObject {
    Q_OBJECT
private slots:
    void startSize_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("1600x1000") << QSize(1600, 1000) << QSize(1312, 880);
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1574, 950);
        QTest::newRow("800x600") << QSize(800, 600) << QSize(656, 528);
    }
    void startSize()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, shown);
        QCOMPARE(WindowManagerHelper::startSize(first), shown);
    }

    void firstBounds_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("1600x1000 screen") << QSize(1600, 1000) << QSize(1050, 634);
        QTest::newRow("3840x2160 screen") << QSize(3840, 2160) << QSize(1050, 634);
        QTest::newRow("1024x600 screen") << QSize(1024, 600) << QSize(840, 528);
        QTest::newRow("no screen") << QSize() << QSize(1050, 634);
    }
    // The window opens at a size, and with a minimum, that leaves room for another.
    void firstBounds()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, shown);
        QCOMPARE(WindowManagerHelper::startSize(WindowManagerHelper::firstBounds(available)), shown);
    }

    // init() starts before the window exists, as at start-up.
    void initWaitsForTheWindowThenSizesCentresAndShows()
    {
        WindowManagerHelper helper;
        auto task = helper.init();
        QVERIFY(!helper.isInitialised());

        QWindow window;
        window.resize(1600, 1000);
        window.setWindowStates(Qt::WindowMaximized);
        helper.attachWindow(&window);
        QTRY_VERIFY(helper.isInitialised());

        QCOMPARE(window.size(), QSize(1312, 880));
        QCOMPARE(window.minimumSize(), QSize(1312, 880));
        QCOMPARE(window.title(), QStringLiteral("Orlavo"));
        QVERIFY(window.flags() & Qt::FramelessWindowHint);
        QVERIFY(!(window.flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(window.windowStates() & Qt::WindowMaximized));
        QVERIFY(window.isVisible());
        const QRect area = window.screen()->availableGeometry();
        QCOMPARE(window.position(),
            QPoint(area.x() + (area.width() - 1312) / 2, area.y() + (area.height() - 880) / 2));
    }

    void fitBringsAPlaceOntoTheScreens_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("fits as it is") << QRect(100, 50, 1200, 700) << QRect(100, 50, 1200, 700);
        QTest::newRow("on the second screen") << QRect(2000, 100, 1100, 700) << QRect(2000, 100, 1100, 700);
        QTest::newRow("on a screen no longer there, centred on the first")
            << QRect(4000, 100, 1200, 700) << QRect(360, 170, 1200, 700);
        QTest::newRow("above every screen") << QRect(100, -2000, 1200, 700) << QRect(360, 170, 1200, 700);
        QTest::newRow("partly below the bottom") << QRect(100, 600, 1200, 700) << QRect(100, 340, 1200, 700);
        QTest::newRow("title bar above the top") << QRect(300, -50, 1200, 700) << QRect(300, 0, 1200, 700);
        QTest::newRow("bigger than the screen it is on")
            << QRect(0, 0, 2500, 1500) << QRect(0, 0, 1920, 1040);
        QTest::newRow("smaller than the start size")
            << QRect(100, 100, 600, 400) << QRect(100, 100, 1050, 634);
    }
    // Two screens side by side (their available areas): a saved place lands
    // whole on the one it overlaps most, or centred on the first.
    void fitBringsAPlaceOntoTheScreens()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, fitted);
        const QList<QRect> screens { QRect(0, 0, 1920, 1040), QRect(1920, 40, 1280, 984) };
        QCOMPARE(WindowPlace::fit(saved, QSize(1050, 634), screens, screens.first()), fitted);
    }

    // The window closed at a size and place (or maximised) opens so again; a
    // place saved off every screen opens centred on the screen there is.
    void closedWindowOpensWhereItWas()
    {
        QFile::remove(AppSettings::current().stateFile);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect closedAt;
        {
            Start first;
            QTRY_VERIFY(first.helper.isInitialised());
            QVERIFY(QTest::qWaitForWindowExposed(&first.window));
            const QSize minimum = first.window.minimumSize();
            closedAt = QRect(screen.x() + 30, screen.y() + 20, minimum.width() + 40, minimum.height() + 30);
            QVERIFY(screen.contains(closedAt));
            first.window.setGeometry(closedAt);
            QTRY_COMPARE(first.window.geometry(), closedAt);
            first.window.close();
        }
        {
            Start second;
            QTRY_VERIFY(second.helper.isInitialised());
            QVERIFY(QTest::qWaitForWindowExposed(&second.window));
            QCOMPARE(second.window.geometry(), closedAt);
            QVERIFY(!(second.window.windowStates() & Qt::WindowMaximized));
            second.window.showMaximized();
            QTRY_VERIFY(second.window.windowStates() & Qt::WindowMaximized);
            second.window.close();
        }
        {
            Start third;
            QTRY_VERIFY(third.helper.isInitialised());
            QTRY_VERIFY(third.window.windowStates() & Qt::WindowMaximized);
            third.window.close();
            // Closed maximised, it keeps the bounds to restore to.
            const std::optional<WindowPlace::Place> saved = WindowPlace::saved(QStringLiteral("desktop"));
            QVERIFY(saved && saved->maximised);
            QCOMPARE(saved->bounds, closedAt);
        }
        // Saved while a second screen at the right was there.
        {
            QSettings state(AppSettings::current().stateFile, QSettings::IniFormat);
            state.setValue(QStringLiteral("window/desktop/maximised"), false);
            state.setValue(QStringLiteral("window/desktop/x"), screen.right() + 500);
            state.setValue(QStringLiteral("window/desktop/width"), screen.width() * 3);
        }
        Start fourth;
        QTRY_VERIFY(fourth.helper.isInitialised());
        QVERIFY(QTest::qWaitForWindowExposed(&fourth.window));
        QCOMPARE(fourth.window.geometry(),
            QRect(screen.x(), screen.y() + (screen.height() - closedAt.height()) / 2, screen.width(),
                closedAt.height()));
    }
};

QTEST_MAIN(TestShellWindow)
#include "test_shell_window.moc"
