#include "core/utils/platform/desktop/window_manager_helper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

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
};

QTEST_MAIN(TestShellWindow)
#include "test_shell_window.moc"
