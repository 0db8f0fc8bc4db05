#pragma once
// Persian digits and the Solar Hijri (Jalali) calendar, for counts and
// comment dates shown to the viewer.
#include <QDate>
#include <QString>
#include <QTimeZone>
#include <optional>

struct JalaliDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0; // 1..31
    friend bool operator==(const JalaliDate &, const JalaliDate &) = default;
};

namespace PersianDate {

// ASCII digits replaced by "۰".."۹"; everything else kept.
QString toPersianDigits(const QString &text);
// A count written in Persian digits ("۰" for zero).
QString persianNumber(long long value);

// Arithmetic conversion on the 33-year (12053-day) cycle; exact for the
// years the service can hand out. An invalid date gives year 0.
JalaliDate fromGregorian(const QDate &date);
bool isJalaliLeapYear(int jalaliYear);

// "فروردین" .. "اسفند"; empty outside 1..12.
QString monthName(int month);

// The Gregorian calendar date of an ISO 8601 timestamp ("2024-03-21",
// "2024-03-21T10:15:00", "...Z", "...+03:30", fractions of a second allowed).
// A timestamp that carries a zone is an instant: its day is the day on the
// viewer's clock (`viewer`, the system's zone by default). One without a zone
// is taken as written. Nothing for a malformed text.
std::optional<QDate> timestampDate(
    const QString &timestamp, const QTimeZone &viewer = QTimeZone::systemTimeZone());

// "۰۲ فروردین  ۱۴۰۳": day (two digits), one space, month, two spaces, year,
// in Persian digits. Empty when the timestamp is missing or malformed.
QString commentDate(const QString &createdAt, const QTimeZone &viewer = QTimeZone::systemTimeZone());

} // namespace PersianDate
