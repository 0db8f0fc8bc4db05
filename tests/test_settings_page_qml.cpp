// The preferences page in both layouts, drawn offscreen: every section and
// label starts at the right, an entry set from the command line says so and
// cannot be changed, the subtitle preview is drawn in the chosen style, and
// the keyboard reaches (and works) every entry that can change.
#include "config/settings.h"
#include "features/main/presentation/settings/settings_page_state.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "rtl_probe.h"
#include "ui_qml_loader.h"

#include <QCommandLineParser>
#include <QImage>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using qmlprobe::drawn;

namespace {
// Builds the settings a start with these options would have. The environment passed in is empty,
// so variables set in the shell that runs the tests have no influence.
AppSettings startedWith(const QStringList &args)
{
    QCommandLineParser parser;
    AppSettings::addOptions(parser);
    // The parser skips the first element as the program name, so one has to be put before the
    // options.
    if (!parser.parse(QStringList { QStringLiteral("orlavo") } + args))
        qFatal("bad test options");
    AppSettings s;
    QString error;
    // Qt Test's check macros return without a value, which a function returning AppSettings cannot
    // do, so a failure here ends the run through qFatal.
    if (!AppSettings::load(parser, QProcessEnvironment(), s, &error))
        qFatal("load: %s", qPrintable(error));
    return s;
}

// Pixels of the window inside `item` that look like the given colour.
int pixelsLike(QQuickWindow *window, QQuickItem *item, QColor colour)
{
    // Grabs the whole window as drawn at this moment, so a caller that has just changed something
    // must poll until the new frame is there.
    const QImage shot = window->grabWindow();
    // The item's box in window coordinates is used directly as image pixels, which assumes a
    // device pixel ratio of 1.
    const QRect box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    int count = 0;
    // Clipped to the image, so an item that is partly or wholly outside the window just counts
    // fewer pixels, down to 0.
    for (int y = std::max(0, box.top()); y <= std::min(shot.height() - 1, box.bottom()); ++y) {
        for (int x = std::max(0, box.left()); x <= std::min(shot.width() - 1, box.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Each channel may be off by up to 39, which takes in many of the blended pixels at
            // the edges of letters. The preview's yellow (254, 191, 52) stays apart from white, as
            // green differs by 64 and blue by 203.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// The first named item at or above `item`.
QString namedAncestor(QQuickItem *item)
{
    // The item with the keyboard focus can be an unnamed part inside a control, so the walk goes
    // up through its parents until a name is found. With no named item it gives an empty string.
    for (; item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    return {};
}
} // namespace

// Each test loads the page into a new UiQmlLoader and then inspects or operates the drawn items.
// What the tests share is process-wide: the current AppSettings, the state file under m_home and
// the collected QML warnings. init and cleanup reset these around every data row, so tests do not
// depend on each other's choices.
class TestSettingsPageQml : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The three folders are redirected before any settings are loaded, so the tests neither
        // read nor change the settings of the user who runs them.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/config")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/state")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/data")));
        m_warnings = std::make_unique<qmlprobe::QmlWarnings>();
    }
    void init()
    {
        // Must come before startedWith, or a choice saved by an earlier test, such as the yellow
        // subtitles, would be loaded again.
        QFile::remove(AppSettings::defaultStateFile());
        // The speed comes from the command line in every test here.
        AppSettings::setCurrent(startedWith({ QStringLiteral("--playback-speed"), QStringLiteral("2") }));
        // Cleared last, so that cleanup sees just the warnings of the test itself.
        qmlprobe::QmlWarnings::clear();
    }
    void cleanup()
    {
        // Reset before the check below, because a failed QVERIFY2 returns at once and would leave
        // the command line's speed in force.
        AppSettings::setCurrent(AppSettings::defaults());
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    void layouts_data()
    {
        // Also serves as the data of the three tests that run in both layouts, each calling it
        // from its own _data function.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        // Tall enough that the whole page is in view.
        QTest::newRow("desktop") << "DesktopSettingsPage.qml" << QSize(860, 3600);
        QTest::newRow("mobile") << "MobileSettingsPage.qml" << QSize(412, 4200);
    }

    // Six sections, each heading and label at the right edge of its block.
    void sectionsStartAtTheRight_data() { layouts_data(); }
    void sectionsStartAtTheRight()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        UiQmlLoader loader;
        QQuickItem *page = loader.load(file, {}, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        // Positions are read only once the window is shown, when the page has been given its real
        // size.
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));

        QStringList headings;
        for (QQuickItem *heading : qmlprobe::drawnNamed(page, u"settingsSectionHeading"))
            headings << heading->property("text").toString();
        // Compares texts, number and order together, so a missing, added or moved section fails.
        QCOMPARE(headings,
            (QStringList { QStringLiteral("پخش"), QStringLiteral("زیرنویس"), QStringLiteral("صدا"),
                QStringLiteral("دانلود"), QStringLiteral("شبکه"), QStringLiteral("درباره") }));
        QString why;
        // Polled because the layout can take a few turns of the event loop to settle. The check
        // fills why, which names the problem when the time runs out.
        QTRY_VERIFY2(rtlprobe::placedForRightToLeft(page,
                         { QStringLiteral("settingsSectionHeading"), QStringLiteral("settingsSwitchLabel"),
                             QStringLiteral("filterLabel"), QStringLiteral("settingsFieldLabel"),
                             QStringLiteral("settingsFieldLine"), QStringLiteral("downloadFolderLabel"),
                             QStringLiteral("downloadFolderLine"), QStringLiteral("settingsNoteLabel"),
                             QStringLiteral("versionLabel"), QStringLiteral("licenceTitleLabel"),
                             QStringLiteral("folderTitleLabel") },
                         &why),
            qPrintable(why));
    }

    // The speed set on the command line is shown with its note, and its
    // drop-down takes no input; an entry beside it does.
    void commandLineValueIsSaidAndKept_data() { layouts_data(); }
    void commandLineValueIsSaidAndKept()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        UiQmlLoader loader;
        QQuickItem *page = loader.load(file, {}, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        // The drop-downs share the object name filterBox, so each is looked up inside its own
        // entry instead of on the whole page.
        QQuickItem *speed = qmlprobe::byName(page, "speedEntry");
        QVERIFY(speed);
        const QList<QQuickItem *> notes = qmlprobe::drawnNamed(speed, u"settingsNoteLabel");
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first()->property("text").toString().contains(QStringLiteral("خط فرمان")),
            qPrintable(notes.first()->property("text").toString()));
        QQuickItem *speedBox = qmlprobe::byName(speed, "filterBox");
        QVERIFY(speedBox && !speedBox->isEnabled());
        // The option was given as "2" in Latin digits, and the box shows it as a Persian label.
        QCOMPARE(speedBox->property("displayText").toString(), QStringLiteral("۲ برابر"));
        // The counter-check: an entry without an override has no note and stays enabled, so the
        // note and the lock belong to the speed entry alone. The trailing underscore keeps the
        // name apart from the fetched size.
        QQuickItem *size_ = qmlprobe::byName(page, "subtitleSizeEntry");
        QVERIFY(qmlprobe::drawnNamed(size_, u"settingsNoteLabel").isEmpty());
        QVERIFY(qmlprobe::byName(size_, "filterBox")->isEnabled());
    }

    // The preview line takes the chosen colour, size and background.
    void previewDrawsTheChosenStyle()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSettingsPage.qml"), {}, QSize(860, 3600));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        // The page's own state object. Changing it directly tests the path from state to preview
        // without operating the controls.
        auto *settings = page->findChild<SettingsPageState *>();
        QVERIFY(settings);
        QQuickItem *preview = qmlprobe::byName(page, "subtitlePreview");
        QQuickItem *text = qmlprobe::byName(page, "subtitlePreviewText");
        QVERIFY(drawn(preview) && drawn(text));

        const QColor yellow(0xFE, 0xBF, 0x34);
        // There is no yellow before the change, so yellow pixels counted later come from the new
        // text colour.
        QCOMPARE(pixelsLike(loader.window(), preview, yellow), 0);
        // The number of white pixels stands for the area of the letters at normal size. The
        // minimum below makes sure that text was drawn at all.
        const int whiteBefore = pixelsLike(loader.window(), preview, Qt::white);
        QVERIFY(whiteBefore > 50);
        const qreal normalHeight = text->property("paintedHeight").toReal();

        settings->setSubtitleYellow(true);
        settings->setSubtitleSize(2);
        // The larger letters cover more pixels than the white ones did, so the count must exceed
        // whiteBefore. It is polled because the new frame is drawn later than the property
        // changes.
        QTRY_VERIFY(pixelsLike(loader.window(), preview, yellow) > whiteBefore);
        QVERIFY(text->property("paintedHeight").toReal() > normalHeight);
        QVERIFY(drawn(qmlprobe::byName(page, "subtitlePreviewBox")));
        settings->setSubtitleBox(false);
        QTRY_VERIFY(!drawn(qmlprobe::byName(page, "subtitlePreviewBox")));
        // Saved at once.
        const QSettings state(AppSettings::defaultStateFile(), QSettings::IniFormat);
        // Read from the file by a separate QSettings. The page holds the colour as a yes or no,
        // but the file holds the word "yellow", and the box is kept as the text "false".
        QCOMPARE(state.value(QStringLiteral("subtitleColour")).toString(), QStringLiteral("yellow"));
        QCOMPARE(state.value(QStringLiteral("subtitleBox")).toString(), QStringLiteral("false"));
    }

    // A typed value that is refused is said under its own entry; one that
    // is taken clears it and is in effect at once.
    void typedRefusalShowsUnderItsEntry()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopSettingsPage.qml"), {}, QSize(860, 3600));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        QQuickItem *rate = qmlprobe::byName(page, "rateLimitEntry");
        QQuickItem *timeout = qmlprobe::byName(page, "timeoutEntry");
        QQuickItem *field = qmlprobe::byName(rate, "settingsField");
        QVERIFY(rate && timeout && field);
        // Puts the text straight into the field, then presses Return as a viewer would. The focus
        // must be set first, because the window sends the key to the item that has it.
        const auto submit = [&](const QString &text) {
            field->setProperty("text", text);
            field->forceActiveFocus();
            QTest::keyClick(loader.window(), Qt::Key_Return);
        };
        submit(QStringLiteral("fast"));
        QTRY_COMPARE(qmlprobe::drawnNamed(rate, u"settingsFieldErrorLabel").size(), 1);
        QVERIFY(!qmlprobe::drawnNamed(rate, u"settingsFieldErrorLabel")
                     .first()
                     ->property("text")
                     .toString()
                     .isEmpty());
        // The reason is shown only under the entry it belongs to.
        QVERIFY(qmlprobe::drawnNamed(timeout, u"settingsFieldErrorLabel").isEmpty());
        // A refused text leaves the value before in force, here 0.
        QCOMPARE(AppSettings::current().downloadRateLimitKBps, 0);

        submit(QStringLiteral("۲۵۶"));
        QTRY_VERIFY(qmlprobe::drawnNamed(rate, u"settingsFieldErrorLabel").isEmpty());
        QCOMPARE(AppSettings::current().downloadRateLimitKBps, 256);
    }

    // Tab walks through every entry that can change, never the one the
    // command line holds, and comes round again; Space on a switch changes
    // and saves its choice.
    void keyboardReachesEveryEntry_data() { layouts_data(); }
    void keyboardReachesEveryEntry()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        UiQmlLoader loader;
        QQuickItem *page = loader.load(file, {}, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        // The walk needs a window that takes keys and a known place to start from, hence the
        // activation and the focus on the page itself.
        loader.window()->requestActivate();
        page->forceActiveFocus();

        QStringList walk;
        QQuickItem *first = nullptr;
        // The bound ends the walk if Tab never returns to the first stop. The comparison after the
        // loop then fails, unless the last press happened to land there.
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(loader.window(), Qt::Key_Tab);
            QQuickItem *focus = loader.window()->activeFocusItem();
            QVERIFY(focus);
            // On the first pass first is still null and focus is not, so this cannot match before
            // one stop has been recorded.
            if (focus == first)
                break;
            if (!first)
                first = focus;
            QVERIFY2(!qmlprobe::byName(qmlprobe::byName(page, "speedEntry"), "filterBox")
                    || focus != qmlprobe::byName(qmlprobe::byName(page, "speedEntry"), "filterBox"),
                "the command line's entry took the keyboard");
            // Records the kind of control, not the single one, so a name appears once for each
            // stop. The counts below depend on that.
            walk << namedAncestor(focus);
        }
        QCOMPARE(loader.window()->activeFocusItem(), first);
        const QStringList expected { QStringLiteral("settingsSwitch"), QStringLiteral("filterBox"),
            QStringLiteral("chooseFolderButton"), QStringLiteral("settingsField"),
            QStringLiteral("settingsFieldSave"), QStringLiteral("openFolderButton") };
        for (const QString &name : expected)
            QVERIFY2(walk.contains(name), qPrintable(walk.join(u", ")));
        // Every switch and every folder button must be exactly one stop. One that is skipped, or
        // that takes the focus twice, changes the count.
        QCOMPARE(walk.count(QStringLiteral("settingsSwitch")), 4);
        QCOMPARE(walk.count(QStringLiteral("openFolderButton")), 4);

        // The first switch is hardware decoding: Space turns it off, at once on disk.
        while (namedAncestor(loader.window()->activeFocusItem()) != QLatin1String("settingsSwitch"))
            QTest::keyClick(loader.window(), Qt::Key_Tab);
        // The walk above has shown that Tab reaches a switch, so the loop before this ends, on the
        // first switch after the place where the walk closed.
        QTest::keyClick(loader.window(), Qt::Key_Space);
        // A switch is either on or off, but this setting is stored as a word, and off is "no".
        QCOMPARE(AppSettings::current().hardwareDecoding, QStringLiteral("no"));
        QCOMPARE(QSettings(AppSettings::defaultStateFile(), QSettings::IniFormat)
                     .value(QStringLiteral("hardwareDecoding"))
                     .toString(),
            QStringLiteral("no"));
    }

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<qmlprobe::QmlWarnings> m_warnings;
};

// The page is drawn in a real window, so this needs the application object with GUI support,
// unlike a test of the state alone.
QTEST_MAIN(TestSettingsPageQml)
#include "test_settings_page_qml.moc"
