#include "core/utils/persian_date.h"

#include <QDateTime>
#include <QRegularExpression>

namespace PersianDate {

QString toPersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = QChar(char16_t(0x06F0 + (u - u'0')));
    }
    return out;
}

QString persianNumber(long long value)
{
    return toPersianDigits(QString::number(value));
}

JalaliDate fromGregorian(const QDate &date)
{
    if (!date.isValid() || date.year() < 1)
        return {};
    static constexpr int monthStart[] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    const long long gy = date.year();
    const long long gm = date.month();
    const long long gd = date.day();
    // Days since a fixed origin, counting the Gregorian leap days up to this date.
    const long long gy2 = gm > 2 ? gy + 1 : gy;
    long long days
        = 355666 + 365 * gy + (gy2 + 3) / 4 - (gy2 + 99) / 100 + (gy2 + 399) / 400 + gd + monthStart[gm - 1];
    long long jy = -1595 + 33 * (days / 12053);
    days %= 12053;
    jy += 4 * (days / 1461);
    days %= 1461;
    if (days > 365) {
        jy += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    JalaliDate out;
    out.year = static_cast<int>(jy);
    if (days < 186) {
        out.month = static_cast<int>(1 + days / 31);
        out.day = static_cast<int>(1 + days % 31);
    } else {
        out.month = static_cast<int>(7 + (days - 186) / 30);
        out.day = static_cast<int>(1 + (days - 186) % 30);
    }
    return out;
}

bool isJalaliLeapYear(int jalaliYear)
{
    // Same 33-year cycle as fromGregorian: 8 leap years per cycle.
    const int r = ((jalaliYear % 33) + 33) % 33;
    return r == 1 || r == 5 || r == 9 || r == 13 || r == 17 || r == 22 || r == 26 || r == 30;
}

QString monthName(int month)
{
    static const char16_t *const names[] = { u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
        u"مهر", u"ابان", u"اذر", u"دی", u"بهمن", u"اسفند" };
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

std::optional<QDate> timestampDate(const QString &timestamp, const QTimeZone &viewer)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*([Zz]|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(timestamp);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const bool hasTime = m.capturedLength(4) > 0;
    const int hour = hasTime ? m.captured(4).toInt() : 0;
    const int minute = hasTime ? m.captured(5).toInt() : 0;
    const int second = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
    // 24:00:00 is the end of the day; leap second 60 is allowed by the format.
    if (hour > 24 || minute > 59 || second > 60 || (hour == 24 && (minute != 0 || second != 0)))
        return std::nullopt;

    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return hour == 24 ? date.addDays(1) : date;
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int hh = digits.mid(1, 2).toInt();
        const int mm = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (hh > 23 || mm > 59)
            return std::nullopt;
        offsetSeconds = (hh * 3600 + mm * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The instant in UTC, then the calendar day where the viewer is.
    const long long local = hour * 3600LL + minute * 60LL + qMin(second, 59);
    const QDateTime utc = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(local - offsetSeconds);
    if (!viewer.isValid())
        return utc.date();
    return utc.toTimeZone(viewer).date();
}

QString commentDate(const QString &createdAt, const QTimeZone &viewer)
{
    const std::optional<QDate> date = timestampDate(createdAt, viewer);
    if (!date)
        return {};
    const JalaliDate j = fromGregorian(*date);
    if (j.year == 0)
        return {};
    const QString day = QStringLiteral("%1").arg(j.day, 2, 10, QLatin1Char('0'));
    return toPersianDigits(
        day + QLatin1Char(' ') + monthName(j.month) + QStringLiteral("  ") + QString::number(j.year));
}

} // namespace PersianDate
