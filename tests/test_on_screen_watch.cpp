// OnScreenWatch, which stops the spoiler covers' drift: an item in a
// clipping scroll view is on screen only while some of it shows there, and
// never while it or its window is hidden.
#include "core/widgets/on_screen_watch.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {
// A 300 px tall clipped scroll view under a 100 px bar, holding one item at
// y = 500 of its content.
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 400; height: 400; visible: true
    Rectangle { width: 400; height: 100; color: "black" }
    Flickable {
        objectName: "scroll"
        y: 100; width: 400; height: 300
        contentHeight: 2000
        clip: true
        Item { objectName: "target"; y: 500; width: 200; height: 40 }
    }
}
)";
} // namespace

class TestOnScreenWatch : public QObject {
    Q_OBJECT
private slots:
    void followsScrollingAndVisibility()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *scroll = root->findChild<QQuickItem *>(QStringLiteral("scroll"));
        auto *target = root->findChild<QQuickItem *>(QStringLiteral("target"));
        QVERIFY(scroll && target);

        OnScreenWatch watch;
        QSignalSpy changes(&watch, &OnScreenWatch::onScreenChanged);
        watch.setItem(target);
        QVERIFY(!watch.onScreen()); // below the scroll view's end, though inside the window

        // Scrolled so that its top shows at the view's foot: on screen.
        scroll->setProperty("contentY", 500 - 300 + 10);
        QTRY_VERIFY(watch.onScreen());
        // Scrolled past: it sits under the bar, which the view clips away.
        scroll->setProperty("contentY", 500 + 60);
        QTRY_VERIFY(!watch.onScreen());
        scroll->setProperty("contentY", 450);
        QTRY_VERIFY(watch.onScreen());

        target->setVisible(false);
        QVERIFY(!watch.onScreen());
        target->setVisible(true);
        QVERIFY(watch.onScreen());
        window->hide();
        QTRY_VERIFY(!watch.onScreen());
        QCOMPARE(changes.size(), 6);

        // Nothing moves: no frame, no change.
        window->show();
        QTRY_VERIFY(watch.onScreen());
        const qsizetype settled = changes.size();
        QTest::qWait(200);
        QCOMPARE(changes.size(), settled);
    }
};

QTEST_MAIN(TestOnScreenWatch)
#include "test_on_screen_watch.moc"
