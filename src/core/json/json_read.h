#pragma once
// Small readers shared by every wire record. The service's rules, applied the
// same way everywhere:
//  - a missing key and a JSON null are the same thing (the field stays null);
//  - a value of another JSON type is a FormatError, never a silent conversion;
//  - a key spelled two ways is read camel-case first, then snake-case;
//  - the "text form" of a value is what the JSON decoder gave: 12 -> "12",
//    7.5 -> "7.5", 7.0 -> "7.0", a string is itself, true -> "true".
// Errors carry the path of the bad value ("homeContent.mixedContent[3].id: ...").
#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

using OptText = std::optional<QString>;
using OptInt = std::optional<qint64>;
using OptBool = std::optional<bool>;

namespace jsonread {

// The value under key, or nullptr when the key is missing or holds null.
const Json *find(const Json &object, std::string_view key);
// Camel-case key first, the snake-case one when the first is missing or null.
const Json *findEither(const Json &object, std::string_view camel, std::string_view snake);

[[noreturn]] void typeError(std::string_view key, const char *expected, const Json &got);
// Every record is read from a JSON object.
void requireObject(const Json &value);

QString toQString(const std::string &utf8);
std::string toStd(const QString &text);

// Text form of any decoded value; a null QString for JSON null.
QString textFormOf(const Json &value);

OptText text(const Json &object, std::string_view key); // string
OptText text(const Json *value, std::string_view key);
OptText numberOrText(const Json *value, std::string_view key); // number or string, as text form
OptText textForm(const Json &object, std::string_view key); // any value, as text form
OptInt integer(const Json &object, std::string_view key); // JSON integer that fits 64 bits
OptBool boolean(const Json &object, std::string_view key);
std::optional<double> fraction(const Json &object, std::string_view key); // number written with a fraction
Json any(const Json &object, std::string_view key); // stored as decoded; null when missing

// A paging cursor given as an integer or as a string of digits; null when
// missing or not a whole decimal number (which ends paging, not an error).
OptInt cursor(const Json &object, std::string_view key);
// The forgiving page index: an integer (or null) under "scrollIndex" is taken,
// any other value keeps fallback.
OptInt pageIndexOr(const Json &object, OptInt fallback);

// True when the JSON text nests arrays/objects deeper than limit. Cheap byte
// scan, meant to run before parsing outside input: copying or dumping a value
// recurses once per level.
bool nestedDeeperThan(std::string_view text, int limit);

// Nesting beyond this is no service reply.
inline constexpr int kMaxDepth = 256;

// How a whole text read as one JSON value.
enum class Parsed {
    Value, // one JSON value with nothing but whitespace around it
    NotJson, // a syntax error, bytes after the value (a NUL included), a number beyond a double
    TooDeep, // nested deeper than kMaxDepth: refused before anything is built
};
// The one way outside text (service replies, `decode` input) becomes a value.
// Every array keeps its first kMaxListEntries elements; the rest are dropped
// while parsing, with one log line. `error` (optional) says what was wrong.
Parsed parseWhole(std::string_view text, Json &out, std::string *error = nullptr);

// Lists of records keep at most this many entries per reply; the rest are
// dropped with one log line.
inline constexpr qsizetype kMaxListEntries = 1000;
// How many of array's elements to read under key: all of them, or the first
// kMaxListEntries with a log line naming key.
qsizetype entriesToRead(const Json &array, std::string_view key, qsizetype alreadyRead = 0);

// Texts shown in cards and details fields (names, storylines, comments) keep
// at most this many characters: a page of megabyte-long texts would take the
// layout seconds and gigabytes.
inline constexpr qsizetype kMaxShownTextChars = 4000;
// text(), cut to kMaxShownTextChars (never inside a surrogate pair) with "…".
OptText shownText(const Json &object, std::string_view key);
QString cutForShowing(QString text);

// Writers: null fields become JSON null.
Json write(const OptText &value);
Json write(const OptInt &value);
Json write(const OptBool &value);
Json write(const std::optional<double> &value);

// Appends key/value without the duplicate-key scan of operator[]; toJson
// builds fresh objects, so keys are unique by construction.
inline void put(Json &object, const char *key, Json value)
{
    object.get_ref<Json::object_t &>().emplace_back(key, std::move(value));
}

// Runs fn; a FormatError inside is rethrown with where+"." in front of its path.
[[noreturn]] void rethrowIn(const std::string &where, const FormatError &error);

template <class F> auto nested(std::string_view key, F &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const FormatError &e) {
        rethrowIn(std::string(key), e);
    }
}

template <class T> T record(const Json &value, std::string_view key)
{
    return nested(key, [&] { return T::fromJson(value); });
}

// A list of records: nullopt when missing or null, every element must read.
template <class T, class Read>
std::optional<QList<T>> list(const Json &object, std::string_view key, Read read)
{
    const Json *v = find(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        typeError(key, "an array", *v);
    const qsizetype count = entriesToRead(*v, key);
    QList<T> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        try {
            out.append(read((*v)[size_t(i)]));
        } catch (const FormatError &e) {
            rethrowIn(std::string(key) + '[' + std::to_string(i) + ']', e);
        }
    }
    return out;
}

template <class T> std::optional<QList<T>> list(const Json &object, std::string_view key)
{
    return list<T>(object, key, [](const Json &e) { return T::fromJson(e); });
}

// The forgiving form: appends the elements that read, in order, and stops
// quietly at the first that does not (or when the value is not an array).
// At most kMaxListEntries in out, whatever it held before.
template <class T, class Read> void appendWhileValid(QList<T> &out, const Json *value, Read read)
{
    if (!value || !value->is_array())
        return;
    const qsizetype count = entriesToRead(*value, "list", out.size());
    for (qsizetype i = 0; i < count; ++i) {
        try {
            out.append(read((*value)[size_t(i)]));
        } catch (const FormatError &) {
            return;
        }
    }
}

template <class T> Json writeList(const QList<T> &items)
{
    Json out = Json::array();
    auto &array = out.get_ref<Json::array_t &>();
    array.reserve(size_t(items.size()));
    for (const T &item : items)
        array.push_back(item.toJson());
    return out;
}

template <class T> Json writeList(const std::optional<QList<T>> &items)
{
    return items ? writeList(*items) : Json();
}

} // namespace jsonread

// A JSON array of texts whose elements are checked only when one is taken:
// the service's lists of addresses and search texts are kept as received, and
// a non-text element fails only the screen that reads it.
class LazyTextList {
public:
    LazyTextList()
        : m_items(Json::array())
    {
    }
    // Throws FormatError when value is not an array.
    static LazyTextList fromJson(const Json &value, std::string_view key);

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // Throws FormatError when the element is not a string.
    QString at(qsizetype index) const;
    QStringList toStringList() const;
    // For views: non-text elements become null entries instead of throwing.
    QVariantList toVariantList() const;
    const Json &toJson() const { return m_items; }

private:
    Json m_items;
};
