#include "core/utils/number_to_words.h"

namespace {
const QString kAnd = QStringLiteral(" و ");

const QMap<int, QString> &words()
{
    // Built once: the table never changes.
    static const QMap<int, QString> table = NumberToWords::generateNumbersInWords();
    return table;
}
} // namespace

QMap<int, QString> NumberToWords::generateNumbersInWords()
{
    static const char16_t *const units[]
        = { u"یک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه" };
    static const char16_t *const tens[]
        = { u"ده", u"بیست", u"سی", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود" };
    static const char16_t *const teens[] = { u"ده", u"یازده", u"دوازده", u"سیزده", u"چهارده", u"پانزده",
        u"شانزده", u"هفده", u"هجده", u"نوزده", u"بیست" };

    QMap<int, QString> map;
    for (int n = 1; n <= 9; ++n)
        map.insert(n, QString::fromUtf16(units[n - 1]));
    for (int n = 10; n <= 20; ++n)
        map.insert(n, QString::fromUtf16(teens[n - 10]));
    for (int n = 21; n <= 99; ++n) {
        const int t = n / 10 * 10;
        const int u = n - t;
        const QString tensWord = QString::fromUtf16(tens[t / 10 - 1]);
        map.insert(n, u == 0 ? tensWord : tensWord + kAnd + QString::fromUtf16(units[u - 1]));
    }
    const QString hundred = QStringLiteral("صد");
    for (int n = 100; n <= 199; ++n) {
        const int r = n - 100;
        map.insert(n, r == 0 ? hundred : hundred + kAnd + map.value(r));
    }
    map.insert(200, QStringLiteral("دویست"));
    return map;
}

QString NumberToWords::getWord(long long number)
{
    if (number < 1 || number > 200)
        return QStringLiteral("-");
    return words().value(static_cast<int>(number));
}
