#include "config/settings.h"
#include "core/utils/media_url.h"

#include <QtTest>

Q_DECLARE_METATYPE(MediaFolder)

class TestKitMediaUrl : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<MediaFolder>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://media.test/");
        QTest::newRow("poster") << MediaFolder::Upload << QStringLiteral("posters/tt01.jpg")
                                << base + QStringLiteral("upload/posters/tt01.jpg");
        QTest::newRow("person") << MediaFolder::People << QStringLiteral("p/42.jpg")
                                << base + QStringLiteral("upload/people/p/42.jpg");
        QTest::newRow("comment author") << MediaFolder::Avatar << QStringLiteral("u7.png")
                                        << base + QStringLiteral("user-upload/avatars/112/u7.png");
        // Joined as they are: no escaping, no slash clean-up.
        QTest::newRow("unescaped") << MediaFolder::Upload << QStringLiteral("a b/پوستر.jpg")
                                   << base + QStringLiteral("upload/a b/پوستر.jpg");
        QTest::newRow("leading slash kept")
            << MediaFolder::Upload << QStringLiteral("/x.jpg") << base + QStringLiteral("upload//x.jpg");
        QTest::newRow("empty path") << MediaFolder::Upload << QStringLiteral("") << QString();
        QTest::newRow("null path") << MediaFolder::People << QString() << QString();
    }
    void addresses()
    {
        QFETCH(MediaFolder, folder);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(MediaUrl::build(QStringLiteral("https://media.test/"), folder, path), expected);
    }

    void followsTheCurrentSettings()
    {
        const AppSettings saved = AppSettings::current();
        AppSettings s = saved;
        s.mediaUrl = QStringLiteral("http://127.0.0.1:9/m/");
        AppSettings::setCurrent(s);
        QCOMPARE(
            MediaUrl::upload(QStringLiteral("a.jpg")), QStringLiteral("http://127.0.0.1:9/m/upload/a.jpg"));
        QCOMPARE(MediaUrl::people(QStringLiteral("b.jpg")),
            QStringLiteral("http://127.0.0.1:9/m/upload/people/b.jpg"));
        QCOMPARE(MediaUrl::avatar(QStringLiteral("c.jpg")),
            QStringLiteral("http://127.0.0.1:9/m/user-upload/avatars/112/c.jpg"));
        QCOMPARE(MediaUrl::upload(std::nullopt), QString());
        QCOMPARE(MediaUrl::avatar(QString()), QString());
        AppSettings::setCurrent(saved);
    }
};

QTEST_GUILESS_MAIN(TestKitMediaUrl)
#include "test_kit_media_url.moc"
