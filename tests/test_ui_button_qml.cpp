// The kit button as the views use it: CommonButton.qml in an offscreen
// window, pressed with the mouse.
#include "ui_qml_loader.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
double opacityOf(QQuickItem *root, const char *name)
{
    auto *item = root->findChild<QQuickItem *>(QLatin1String(name));
    return item ? item->opacity() : -1;
}
} // namespace

class TestUiButtonQml : public QObject {
    Q_OBJECT
private slots:
    void pressesAreIgnoredWhileLoading()
    {
        UiQmlLoader loader;
        QQuickItem *button = loader.load(QStringLiteral("CommonButton.qml"),
            { { QStringLiteral("title"), QStringLiteral("ورود") } }, QSize(200, 50));
        QVERIFY2(button, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        QSignalSpy pressed(button, SIGNAL(pressed()));
        const QPoint centre(100, 25);

        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre);
        QCOMPARE(pressed.size(), 1);

        button->setProperty("isLoading", true);
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre);
        QTest::qWait(250); // also once the indicator is fully in
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre);
        QCOMPARE(pressed.size(), 1);

        button->setProperty("isLoading", false);
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre);
        QCOMPARE(pressed.size(), 2);
    }

    void contentAndIndicatorCrossFade()
    {
        UiQmlLoader loader;
        QQuickItem *button = loader.load(QStringLiteral("CommonButton.qml"),
            { { QStringLiteral("title"), QStringLiteral("ذخیره") } }, QSize(200, 50));
        QVERIFY2(button, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        auto *indicator = button->findChild<QQuickItem *>(QStringLiteral("buttonIndicator"));
        QVERIFY(indicator);
        QCOMPARE(opacityOf(button, "buttonContent"), 1.0);
        QCOMPARE(opacityOf(button, "buttonIndicator"), 0.0);
        QVERIFY(!indicator->isVisible());

        // Half-way through the 200 ms fade both show, neither fully.
        button->setProperty("isLoading", true);
        QTest::qWait(100);
        const double contentMid = opacityOf(button, "buttonContent");
        const double indicatorMid = opacityOf(button, "buttonIndicator");
        QVERIFY2(contentMid > 0 && contentMid < 1, qPrintable(QString::number(contentMid)));
        QVERIFY2(indicatorMid > 0 && indicatorMid < 1, qPrintable(QString::number(indicatorMid)));
        QTRY_COMPARE_WITH_TIMEOUT(opacityOf(button, "buttonContent"), 0.0, 1000);
        QCOMPARE(opacityOf(button, "buttonIndicator"), 1.0);
        QVERIFY(indicator->isVisible());
        QCOMPARE(indicator->property("color").value<QColor>(), QColor(Qt::white));

        // And back: the content returns and the indicator goes away.
        button->setProperty("isLoading", false);
        QTest::qWait(100);
        const double back = opacityOf(button, "buttonContent");
        QVERIFY2(back > 0 && back < 1, qPrintable(QString::number(back)));
        QTRY_COMPARE_WITH_TIMEOUT(opacityOf(button, "buttonContent"), 1.0, 1000);
        QTRY_VERIFY(!indicator->isVisible());
    }

    void gapsOnlyBetweenIconAndTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("iconPath");
        QTest::addColumn<bool>("gaps");
        QTest::newRow("icon alone") << QString() << QStringLiteral("assets/image/svg/back.svg") << false;
        QTest::newRow("icon and title")
            << QStringLiteral("حذف") << QStringLiteral("assets/image/svg/back.svg") << true;
        QTest::newRow("title alone") << QStringLiteral("حذف") << QString() << false;
    }
    void gapsOnlyBetweenIconAndTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, iconPath);
        QFETCH(bool, gaps);
        UiQmlLoader loader;
        QQuickItem *button = loader.load(QStringLiteral("CommonButton.qml"),
            { { QStringLiteral("title"), title }, { QStringLiteral("iconPath"), iconPath },
                { QStringLiteral("icWidth"), 20 } },
            QSize(200, 50));
        QVERIFY2(button, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        auto *content = button->findChild<QQuickItem *>(QStringLiteral("buttonContent"));
        QVERIFY(content);
        QTest::qWait(50); // the row lays itself out when polished
        // The row's width is the sum of what shows in it.
        qreal shown = 0;
        int spacers = 0;
        for (QQuickItem *child : content->childItems()) {
            if (!child->isVisible())
                continue;
            shown += child->width();
            if (child->width() == 3 || child->width() == 6)
                ++spacers;
        }
        QCOMPARE(content->width(), shown);
        QCOMPARE(spacers, gaps ? 2 : 0);
    }
};

QTEST_MAIN(TestUiButtonQml)
#include "test_ui_button_qml.moc"
