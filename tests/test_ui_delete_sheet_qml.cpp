// The sheet that confirms a deletion: the awaited answer, and the sheet
// itself (MobileProfileDeleteSheet.qml) tapped in an offscreen window.
#include "core/widgets/mobile_profile_widget.h"
#include "ui_qml_loader.h"

#include <QSignalSpy>
#include <QtTest>
#include <optional>

namespace {
// Starts showDeleteBottomSheet and records its answer when it comes.
struct Asked {
    bool done = false;
    QVariant result;
};

QCoro::Task<> ask(const QString &name, Asked *into)
{
    into->result = co_await MobileProfileWidget::instance().showDeleteBottomSheet(name);
    into->done = true;
}
} // namespace

class TestUiDeleteSheetQml : public QObject {
    Q_OBJECT
private slots:
    void init() { MobileProfileWidget::instance().dismiss(); }

    void answers_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("delete") << true << QVariant(true);
        QTest::newRow("cancel") << false << QVariant();
    }
    void answers()
    {
        QFETCH(bool, confirm);
        QFETCH(QVariant, expected);
        MobileProfileWidget &sheet = MobileProfileWidget::instance();
        Asked asked;
        ask(QStringLiteral("فیلم"), &asked);
        QVERIFY(sheet.sheetOpen());
        QCOMPARE(sheet.sheetName(), QStringLiteral("فیلم"));
        QVERIFY(!asked.done);
        confirm ? sheet.confirm() : sheet.dismiss();
        QTRY_VERIFY(asked.done);
        QCOMPARE(asked.result, expected);
        QVERIFY(!sheet.sheetOpen());
        // A second answer to a closed sheet changes nothing.
        sheet.confirm();
        QCOMPARE(asked.result, expected);
    }

    void aNewSheetDismissesTheOneShowing()
    {
        MobileProfileWidget &sheet = MobileProfileWidget::instance();
        Asked first, second;
        ask(QStringLiteral("اول"), &first);
        ask(QStringLiteral("دوم"), &second);
        QTRY_VERIFY(first.done);
        QCOMPARE(first.result, QVariant());
        QVERIFY(!second.done);
        QCOMPARE(sheet.sheetName(), QStringLiteral("دوم"));
        sheet.confirm();
        QTRY_VERIFY(second.done);
        QCOMPARE(second.result, QVariant(true));
    }

    void tapsOnTheSheet_data()
    {
        QTest::addColumn<QString>("target"); // object name, or "" for the dimmed window above the sheet
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("حذف") << QStringLiteral("deleteSheetConfirm") << QVariant(true);
        QTest::newRow("انصراف") << QStringLiteral("deleteSheetCancel") << QVariant();
        QTest::newRow("outside the sheet") << QString() << QVariant();
    }
    void tapsOnTheSheet()
    {
        QFETCH(QString, target);
        QFETCH(QVariant, expected);
        UiQmlLoader loader;
        QQuickItem *host = loader.load(QStringLiteral("MobileProfileDeleteSheet.qml"), {}, QSize(390, 844));
        QVERIFY2(host, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        QTRY_VERIFY(!host->isVisible());

        Asked asked;
        ask(QStringLiteral("نام فیلم"), &asked);
        auto *sheet = host->findChild<QQuickItem *>(QStringLiteral("deleteSheet"));
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->y() + sheet->height(), host->height()); // slid in from the bottom
        auto *name = host->findChild<QQuickItem *>(QStringLiteral("deleteSheetName"));
        QCOMPARE(name->property("text").toString(), QStringLiteral("نام فیلم"));

        // A tap on the sheet's own background answers nothing.
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sheet->mapToScene(QPointF(20, 10)).toPoint());
        QVERIFY(!asked.done);

        QPoint at(int(host->width() / 2), 40);
        if (!target.isEmpty()) {
            auto *button = host->findChild<QQuickItem *>(target);
            QVERIFY(button);
            QCOMPARE(button->height(), 50.0);
            at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        }
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(asked.done);
        QCOMPARE(asked.result, expected);
        QTRY_VERIFY(!host->isVisible());
    }

    void buttonsShareTheWidth()
    {
        UiQmlLoader loader;
        QQuickItem *host = loader.load(QStringLiteral("MobileProfileDeleteSheet.qml"), {}, QSize(390, 844));
        QVERIFY2(host, qPrintable(loader.errorString()));
        MobileProfileWidget::instance().open(QString());
        auto *cancel = host->findChild<QQuickItem *>(QStringLiteral("deleteSheetCancel"));
        auto *remove = host->findChild<QQuickItem *>(QStringLiteral("deleteSheetConfirm"));
        QVERIFY(cancel && remove);
        QTRY_COMPARE(cancel->width(), (390.0 - 32 - 8) / 2);
        QCOMPARE(remove->width(), cancel->width());
        // Right to left: "انصراف" first, on the right.
        QTRY_VERIFY(cancel->mapToScene(QPointF()).x() > remove->mapToScene(QPointF()).x());
        MobileProfileWidget::instance().dismiss();
    }
};

QTEST_MAIN(TestUiDeleteSheetQml)
#include "test_ui_delete_sheet_qml.moc"
