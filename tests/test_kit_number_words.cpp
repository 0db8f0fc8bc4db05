#include "core/utils/number_to_words.h"

#include <QtTest>
#include <climits>

class TestKitNumberWords : public QObject {
    Q_OBJECT
private slots:
    void words_data()
    {
        QTest::addColumn<long long>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0LL << QStringLiteral("-");
        QTest::newRow("1") << 1LL << QStringLiteral("یک");
        QTest::newRow("9") << 9LL << QStringLiteral("نه");
        QTest::newRow("10") << 10LL << QStringLiteral("ده");
        QTest::newRow("12") << 12LL << QStringLiteral("دوازده");
        QTest::newRow("19") << 19LL << QStringLiteral("نوزده");
        QTest::newRow("20") << 20LL << QStringLiteral("بیست");
        QTest::newRow("21") << 21LL << QStringLiteral("بیست و یک");
        QTest::newRow("30") << 30LL << QStringLiteral("سی");
        QTest::newRow("45") << 45LL << QStringLiteral("چهل و پنج");
        QTest::newRow("99") << 99LL << QStringLiteral("نود و نه");
        QTest::newRow("100") << 100LL << QStringLiteral("صد");
        QTest::newRow("101") << 101LL << QStringLiteral("صد و یک");
        QTest::newRow("110") << 110LL << QStringLiteral("صد و ده");
        QTest::newRow("115") << 115LL << QStringLiteral("صد و پانزده");
        QTest::newRow("120") << 120LL << QStringLiteral("صد و بیست");
        QTest::newRow("121") << 121LL << QStringLiteral("صد و بیست و یک");
        QTest::newRow("199") << 199LL << QStringLiteral("صد و نود و نه");
        QTest::newRow("200") << 200LL << QStringLiteral("دویست");
        QTest::newRow("201") << 201LL << QStringLiteral("-");
        QTest::newRow("-5") << -5LL << QStringLiteral("-");
        QTest::newRow("-1") << -1LL << QStringLiteral("-");
        QTest::newRow("int max") << static_cast<long long>(INT_MAX) << QStringLiteral("-");
        QTest::newRow("beyond int") << static_cast<long long>(INT_MAX) + 1 << QStringLiteral("-");
        QTest::newRow("int min") << static_cast<long long>(INT_MIN) << QStringLiteral("-");
        QTest::newRow("long long min") << LLONG_MIN << QStringLiteral("-");
    }
    void words()
    {
        QFETCH(long long, number);
        QFETCH(QString, expected);
        QCOMPARE(NumberToWords::getWord(number), expected);
    }

    // The map holds exactly 1..200, each with a non-empty text that is not
    // padded and never doubles its joining word.
    void mapCoversOneToTwoHundred()
    {
        const QMap<int, QString> map = NumberToWords::generateNumbersInWords();
        QCOMPARE(map.firstKey(), 1);
        QCOMPARE(map.lastKey(), 200);
        QCOMPARE(map.size(), 200);
        QSet<QString> seen;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString &w = it.value();
            QVERIFY2(!w.isEmpty() && w == w.trimmed(), qPrintable(QString::number(it.key())));
            QVERIFY2(!w.contains(QStringLiteral(" و  ")) && !w.contains(QStringLiteral("  ")),
                qPrintable(QString::number(it.key())));
            QVERIFY2(!seen.contains(w), qPrintable(QStringLiteral("duplicate words for %1").arg(it.key())));
            seen.insert(w);
        }
    }

    // 1xy reads "صد و " followed by the words of xy.
    void hundredsReuseTheSmallerNumbers()
    {
        for (int r = 1; r <= 99; ++r)
            QCOMPARE(NumberToWords::getWord(100 + r), QStringLiteral("صد و ") + NumberToWords::getWord(r));
    }
};

QTEST_GUILESS_MAIN(TestKitNumberWords)
#include "test_kit_number_words.moc"
