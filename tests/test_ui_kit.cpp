/*
 * Checks the small shared pieces the screens are built on: layout helpers, the snack bar queue,
 * the sign-in check and the focus rule of the code boxes. The tests of timing and closing each
 * build a queue of their own, while the sign-in check and the QML singleton go through
 * SnackBarQueue::instance(), whose state lasts from one test to the next. Table-driven tests take
 * their rows from the slot of the same name ending in _data.
 */
#include "config/app_colors.h"
#include "config/router/router.h"
#include "core/widgets/common.h"
#include "core/widgets/input_widget/code_input_rule.h"
#include "core/widgets/snack_bar_queue.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

// Qt's build tools generate this function for the QML module; it is declared by hand so that the
// test can register the types itself.
void qml_register_types_Orlavo_Core();

class TestUiKit : public QObject {
    Q_OBJECT
private slots:
    void layoutHelpers()
    {
        QCOMPARE(Common::padding(), (EdgeInsets { 24, 0, 24, 0 }));
        // The first argument fills the first and third edge, the second argument the other two.
        QCOMPARE(Common::padding(8, 4), (EdgeInsets { 8, 4, 8, 4 }));
        QCOMPARE(Common::borderRadius(), 10.0);
        QCOMPARE(Common::borderRadius(4), 4.0);
        QCOMPARE(Common::space(12), QSizeF(0, 12));
        // Height comes first and width second: space(12, 30) is 30 wide and 12 high.
        QCOMPARE(Common::space(12, 30), QSizeF(30, 12));

        // The window's size, and nothing once it is gone.
        {
            // The inner scope destroys the window while it is still the root window, so the last
            // check sees a root that is gone. The answer is then QSizeF(), which is the invalid
            // size (-1, -1) and not 0 by 0.
            QWindow window;
            window.resize(812, 640);
            Router::instance().setRootWindow(&window);
            QCOMPARE(Common::getScreenSize(), QSizeF(812, 640));
        }
        QCOMPARE(Common::getScreenSize(), QSizeF());
    }

    void snackBarsQueueAndShowThreeSecondsEach()
    {
        SnackBarQueue queue(nullptr);
        QCOMPARE(SnackBarQueue::kDisplayMs, 3000);
        queue.setDisplayMs(60);
        queue.showSnackBar(QStringLiteral("first"), Qt::red);
        queue.showSnackBar(QStringLiteral("second"), Qt::green);
        QVERIFY(queue.isVisible());
        QCOMPARE(queue.text(), QStringLiteral("first"));
        QCOMPARE(queue.color(), QColor(Qt::red));
        // The bar on show is not counted: two were asked for, one is up, one waits.
        QCOMPARE(queue.waiting(), 1);

        // The second follows when the first's time is up, then nothing.
        QTRY_COMPARE_WITH_TIMEOUT(queue.text(), QStringLiteral("second"), 1000);
        QVERIFY(queue.isVisible());
        QCOMPARE(queue.color(), QColor(Qt::green));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.isVisible(), 1000);
        QCOMPARE(queue.waiting(), 0);
    }

    void viewsShowTheProgramsQueue()
    {
        // What C++ asks for is what the window's bar binds to.
        qml_register_types_Orlavo_Core();
        // The types must be registered by now, since qmlTypeId answers -1 for a type it does not
        // know.
        QQmlEngine engine;
        const int type = qmlTypeId("Orlavo.Core", 1, 0, "SnackBar");
        QVERIFY(type >= 0);
        // Compares addresses: an engine that made its own object would leave the views bound to a
        // queue C++ does not fill.
        QCOMPARE(engine.singletonInstance<SnackBarQueue *>(type), &SnackBarQueue::instance());
    }

    void closingShowsTheNextOneAtOnce()
    {
        SnackBarQueue queue(nullptr);
        queue.closeSnackBar(); // nothing on show: harmless
        QVERIFY(!queue.isVisible());
        queue.showSnackBar(QStringLiteral("a"), Qt::red);
        queue.showSnackBar(QStringLiteral("b"), Qt::red);
        queue.closeSnackBar();
        QVERIFY(queue.isVisible());
        QCOMPARE(queue.text(), QStringLiteral("b"));
        queue.closeSnackBar();
        QVERIFY(!queue.isVisible());
        // A later one shows for its full time, not what was left of the last.
        queue.setDisplayMs(200);
        queue.showSnackBar(QStringLiteral("c"), Qt::red);
        QTest::qWait(120);
        QVERIFY(queue.isVisible());
    }

    void isLoggedInMeansANonEmptyToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("any text") << QStringLiteral("x") << true;
        QTest::newRow("blank still counts") << QStringLiteral(" ") << true;
    }
    void isLoggedInMeansANonEmptyToken()
    {
        QFETCH(QString, token);
        QFETCH(bool, expected);
        SnackBarQueue &bars = SnackBarQueue::instance();
        // The "empty" row leaves its notice up in the shared queue, and the next row would take it
        // for its own. One close brings on the next waiting bar, hence the loop.
        while (bars.isVisible())
            bars.closeSnackBar();
        QCOMPARE(Common::isLoggedIn(token), expected);
        // The check has a side effect: an empty token also puts up the notice asking the viewer to
        // sign in.
        QCOMPARE(bars.isVisible(), !expected);
        if (!expected) {
            QCOMPARE(bars.text(), QStringLiteral("لطفا به حساب کاربری خود وارد شوید."));
            QCOMPARE(bars.color(), AppColors::color(AppColors::red40));
        }
    }

    void codeBoxMovesFocusAndSpotsAPastedCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<int>("action");
        QTest::newRow("digit moves on") << "5" << true << false << int(CodeInputRule::FocusNext);
        QTest::newRow("digit in the last box drops focus")
            << "5" << false << true << int(CodeInputRule::DropFocus);
        QTest::newRow("blank around a digit") << " 5 " << true << true << int(CodeInputRule::FocusNext);
        QTest::newRow("emptied goes back") << "" << true << true << int(CodeInputRule::FocusPrevious);
        QTest::newRow("emptied first box stays") << "" << true << false << int(CodeInputRule::Nothing);
        QTest::newRow("blank only is empty") << " " << false << true << int(CodeInputRule::FocusPrevious);
        QTest::newRow("pasted code") << "1234" << true << false << int(CodeInputRule::Pasted);
        QTest::newRow("pasted in Persian digits") << "۱۲۳۴" << true << false << int(CodeInputRule::Pasted);
        QTest::newRow("two characters") << "12" << true << true << int(CodeInputRule::Nothing);
        QTest::newRow("five characters") << "12345" << true << true << int(CodeInputRule::Nothing);
        // Four characters are counted before trimming, so " 12 " is a paste although only two are
        // left without the blanks. A lone digit is judged after trimming, as " 5 " above shows.
        QTest::newRow("four with blanks counts as typed")
            << " 12 " << true << true << int(CodeInputRule::Pasted);
    }
    void codeBoxMovesFocusAndSpotsAPastedCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, hasNext);
        QFETCH(bool, hasPrevious);
        QFETCH(int, action);
        QCOMPARE(int(CodeInputRule::onChanged(text, hasNext, hasPrevious)), action);
    }
};

// Needs the GUI application this macro creates, because layoutHelpers builds a QWindow.
QTEST_MAIN(TestUiKit)
#include "test_ui_kit.moc"
