#pragma once
// Persian words for the numbers 1 to 200, used for season and episode labels
// ("فصل یک", "قسمت دوازده").
#include <QMap>
#include <QString>

class NumberToWords {
public:
    // Exactly the keys 1 to 200.
    static QMap<int, QString> generateNumbersInWords();
    // The words for `number`, or "-" outside 1..200.
    static QString getWord(long long number);
};
