#include "core/utils/persian_date.h"

#include <QtTest>
#include <ctime>

using namespace PersianDate;

class TestKitPersianDate : public QObject {
    Q_OBJECT
private slots:
    void gregorianToJalali_data()
    {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("new year 1403") << QDate(2024, 3, 20) << 1403 << 1 << 1;
        QTest::newRow("day after new year") << QDate(2024, 3, 21) << 1403 << 1 << 2;
        QTest::newRow("last day of 1402") << QDate(2024, 3, 19) << 1402 << 12 << 29;
        QTest::newRow("30 Esfand of leap 1403") << QDate(2025, 3, 20) << 1403 << 12 << 30;
        QTest::newRow("new year 1404") << QDate(2025, 3, 21) << 1404 << 1 << 1;
        QTest::newRow("29 Feb 2024") << QDate(2024, 2, 29) << 1402 << 12 << 10;
        QTest::newRow("1 Mar 2024") << QDate(2024, 3, 1) << 1402 << 12 << 11;
        QTest::newRow("30 Esfand of leap 1399") << QDate(2021, 3, 20) << 1399 << 12 << 30;
        QTest::newRow("new year 1400") << QDate(2021, 3, 21) << 1400 << 1 << 1;
        QTest::newRow("last day of 1401") << QDate(2023, 3, 20) << 1401 << 12 << 29;
        QTest::newRow("31 Shahrivar") << QDate(2024, 9, 21) << 1403 << 6 << 31;
        QTest::newRow("1 Mehr") << QDate(2024, 9, 22) << 1403 << 7 << 1;
        QTest::newRow("30 Mehr") << QDate(2024, 10, 21) << 1403 << 7 << 30;
        QTest::newRow("1 Aban") << QDate(2024, 10, 22) << 1403 << 8 << 1;
        QTest::newRow("1 Dey") << QDate(2024, 12, 21) << 1403 << 10 << 1;
        QTest::newRow("Gregorian new year's eve") << QDate(2024, 12, 31) << 1403 << 10 << 11;
        QTest::newRow("Gregorian new year") << QDate(2025, 1, 1) << 1403 << 10 << 12;
        QTest::newRow("29 Feb 2000") << QDate(2000, 2, 29) << 1378 << 12 << 10;
        QTest::newRow("1900 is not leap") << QDate(1900, 3, 1) << 1278 << 12 << 10;
        QTest::newRow("2100 is not leap") << QDate(2100, 3, 1) << 1478 << 12 << 11;
    }
    void gregorianToJalali()
    {
        QFETCH(QDate, gregorian);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QCOMPARE(fromGregorian(gregorian), (JalaliDate { year, month, day }));
    }

    // Walking day by day over two centuries, each Jalali date follows the one
    // before: months of 31, 30, then 29 or 30 days in Esfand by the leap rule.
    void consecutiveDaysStayConsecutive()
    {
        JalaliDate prev = fromGregorian(QDate(1900, 1, 1));
        for (QDate d = QDate(1900, 1, 2); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
            const JalaliDate cur = fromGregorian(d);
            const int monthLength = prev.month <= 6 ? 31
                : prev.month <= 11                  ? 30
                                                    : (isJalaliLeapYear(prev.year) ? 30 : 29);
            JalaliDate expected = prev;
            if (prev.day < monthLength) {
                ++expected.day;
            } else if (prev.month < 12) {
                ++expected.month;
                expected.day = 1;
            } else {
                expected = JalaliDate { prev.year + 1, 1, 1 };
            }
            if (!(cur == expected))
                QFAIL(qPrintable(QStringLiteral("%1 gave %2-%3-%4 after %5-%6-%7")
                                     .arg(d.toString(Qt::ISODate))
                                     .arg(cur.year)
                                     .arg(cur.month)
                                     .arg(cur.day)
                                     .arg(prev.year)
                                     .arg(prev.month)
                                     .arg(prev.day)));
            prev = cur;
        }
    }

    void invalidDateGivesNothing() { QCOMPARE(fromGregorian(QDate()).year, 0); }

    void commentDates_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("zone");
        const QString mar21 = QStringLiteral("۰۲ فروردین  ۱۴۰۳");
        QTest::newRow("utc") << QStringLiteral("2024-03-21T10:15:00Z") << mar21 << QByteArray("UTC");
        QTest::newRow("fraction, utc")
            << QStringLiteral("2024-03-21T10:15:00.123456Z") << mar21 << QByteArray("UTC");
        QTest::newRow("no zone") << QStringLiteral("2024-03-21T23:59:59") << mar21 << QByteArray("UTC");
        QTest::newRow("date only") << QStringLiteral("2024-03-21") << mar21 << QByteArray("UTC");
        QTest::newRow("space separator")
            << QStringLiteral("2024-03-21 08:00:00") << mar21 << QByteArray("UTC");
        QTest::newRow("minutes only") << QStringLiteral("2024-03-21T08:00") << mar21 << QByteArray("UTC");
        QTest::newRow("west of utc rolls forward")
            << QStringLiteral("2024-03-20T22:00:00-03:00") << mar21 << QByteArray("UTC");
        QTest::newRow("east of utc rolls back") << QStringLiteral("2024-03-21T01:00:00+03:30")
                                                << QStringLiteral("۰۱ فروردین  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("compact offset") << QStringLiteral("2024-03-21T01:00:00+0330")
                                        << QStringLiteral("۰۱ فروردین  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("hour offset") << QStringLiteral("2024-03-21T02:00:00+03")
                                     << QStringLiteral("۰۱ فروردین  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("end of leap Esfand") << QStringLiteral("2025-03-20T12:00:00Z")
                                            << QStringLiteral("۳۰ اسفند  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("Aban spelling")
            << QStringLiteral("2024-10-22T00:00:00Z") << QStringLiteral("۰۱ ابان  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("Azar spelling")
            << QStringLiteral("2024-11-21T00:00:00Z") << QStringLiteral("۰۱ اذر  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("two-digit day")
            << QStringLiteral("2024-12-31T00:00:00Z") << QStringLiteral("۱۱ دی  ۱۴۰۳") << QByteArray("UTC");
        QTest::newRow("leap day") << QStringLiteral("2024-02-29T00:00:00Z")
                                  << QStringLiteral("۱۰ اسفند  ۱۴۰۲") << QByteArray("UTC");
        // The day on the viewer's clock, not the UTC day.
        QTest::newRow("tehran, 21:48 utc is 01:18 next day")
            << QStringLiteral("2024-03-20T21:48:00Z") << mar21 << QByteArray("Asia/Tehran");
        QTest::newRow("tehran, offset written by the service")
            << QStringLiteral("2024-03-21T01:18:00+03:30") << mar21 << QByteArray("Asia/Tehran");
        QTest::newRow("tehran, before midnight stays")
            << QStringLiteral("2024-03-20T20:00:00Z") << QStringLiteral("۰۱ فروردین  ۱۴۰۳")
            << QByteArray("Asia/Tehran");
        QTest::newRow("tehran, summer time of 1400")
            << QStringLiteral("2021-06-30T20:00:00Z") << QStringLiteral("۱۰ تیر  ۱۴۰۰")
            << QByteArray("Asia/Tehran");
        QTest::newRow("new york, evening before")
            << QStringLiteral("2024-03-21T02:00:00Z") << QStringLiteral("۰۱ فروردین  ۱۴۰۳")
            << QByteArray("America/New_York");
        QTest::newRow("no zone is taken as written")
            << QStringLiteral("2024-03-20T23:30:00") << QStringLiteral("۰۱ فروردین  ۱۴۰۳")
            << QByteArray("Asia/Tehran");
        QTest::newRow("empty") << QString() << QString() << QByteArray("UTC");
        QTest::newRow("garbage") << QStringLiteral("yesterday") << QString() << QByteArray("UTC");
        QTest::newRow("no leap day in 2023")
            << QStringLiteral("2023-02-29T00:00:00Z") << QString() << QByteArray("UTC");
        QTest::newRow("month 13") << QStringLiteral("2024-13-01T00:00:00Z") << QString() << QByteArray("UTC");
        QTest::newRow("hour 25") << QStringLiteral("2024-03-21T25:00:00Z") << QString() << QByteArray("UTC");
        QTest::newRow("trailing text")
            << QStringLiteral("2024-03-21T10:00:00Zjunk") << QString() << QByteArray("UTC");
        QTest::newRow("bad offset") << QStringLiteral("2024-03-21T10:00:00+25:00") << QString()
                                    << QByteArray("UTC");
    }
    void commentDates()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, expected);
        QFETCH(QByteArray, zone);
        QCOMPARE(commentDate(createdAt, QTimeZone(zone)), expected);
    }

    // The viewer's own zone, as the app gets it from the system: 01:18 in
    // Tehran is 21:48 UTC the day before, and the Tehran day is shown.
    void commentDateTakesTheSystemZone()
    {
        const QByteArray saved = qgetenv("TZ");
        const bool had = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Asia/Tehran");
        tzset();
        const QString shown = commentDate(QStringLiteral("2024-03-20T21:48:00Z"));
        if (had)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(shown, QStringLiteral("۰۲ فروردین  ۱۴۰۳"));
    }

    void digits_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all digits") << QStringLiteral("0123456789") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
        QTest::newRow("mixed text") << QStringLiteral("قسمت 12 از 3") << QStringLiteral("قسمت ۱۲ از ۳");
        QTest::newRow("already Persian") << QStringLiteral("۱۲") << QStringLiteral("۱۲");
        QTest::newRow("empty") << QString() << QString();
    }
    void digits()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(toPersianDigits(input), expected);
    }

    void counts()
    {
        QCOMPARE(persianNumber(0), QStringLiteral("۰"));
        QCOMPARE(persianNumber(1403), QStringLiteral("۱۴۰۳"));
        QCOMPARE(persianNumber(-12), QStringLiteral("-۱۲"));
    }
};

QTEST_GUILESS_MAIN(TestKitPersianDate)
#include "test_kit_persian_date.moc"
