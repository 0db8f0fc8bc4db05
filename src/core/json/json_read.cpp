#include "core/json/json_read.h"

#include <QLoggingCategory>
#include <QVariantList>
#include <algorithm>
#include <limits>
#include <vector>

Q_LOGGING_CATEGORY(lcJsonRead, "orlavo.json")

namespace jsonread {

namespace {
    const char *kindOf(const Json &v)
    {
        switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a fractional number";
        default:
            return "an unsupported value";
        }
    }
} // namespace

const Json *find(const Json &object, std::string_view key)
{
    // Linear, like the ordered object itself, but without building a std::string per lookup.
    for (const auto &entry : object.get_ref<const Json::object_t &>()) {
        if (entry.first == key)
            return entry.second.is_null() ? nullptr : &entry.second;
    }
    return nullptr;
}

const Json *findEither(const Json &object, std::string_view camel, std::string_view snake)
{
    if (const Json *v = find(object, camel))
        return v;
    return find(object, snake);
}

void typeError(std::string_view key, const char *expected, const Json &got)
{
    throw FormatError(std::string(key) + ": expected " + expected + ", got " + kindOf(got));
}

void requireObject(const Json &value)
{
    if (!value.is_object())
        throw FormatError(std::string("expected an object, got ") + kindOf(value));
}

void rethrowIn(const std::string &where, const FormatError &error)
{
    const char *inner = error.what();
    // Element errors already start with "[n]" or a key; join with '.' unless it is the
    // top-level "expected an object" message.
    if (std::string_view(inner).starts_with("expected "))
        throw FormatError(where + ": " + inner);
    throw FormatError(where + '.' + inner);
}

QString toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString textFormOf(const Json &v)
{
    switch (v.type()) {
    case Json::value_t::string:
        return toQString(v.get_ref<const std::string &>());
    case Json::value_t::number_integer:
        return QString::number(v.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(v.get<quint64>());
    case Json::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QString();
    default:
        return toQString(v.dump()); // floats keep their fraction: 7.0 -> "7.0"
    }
}

OptText text(const Json *v, std::string_view key)
{
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeError(key, "a string", *v);
    return toQString(v->get_ref<const std::string &>());
}

OptText text(const Json &object, std::string_view key)
{
    return text(find(object, key), key);
}

OptText numberOrText(const Json *v, std::string_view key)
{
    if (!v)
        return std::nullopt;
    if (!v->is_string() && !v->is_number())
        typeError(key, "a number or a string", *v);
    return textFormOf(*v);
}

OptText textForm(const Json &object, std::string_view key)
{
    const Json *v = find(object, key);
    if (!v)
        return std::nullopt;
    return textFormOf(*v);
}

OptInt integer(const Json &object, std::string_view key)
{
    const Json *v = find(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer() && !v->is_number_unsigned())
        return v->get<qint64>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            throw FormatError(std::string(key) + ": integer out of range");
        return qint64(u);
    }
    typeError(key, "an integer", *v);
}

OptBool boolean(const Json &object, std::string_view key)
{
    const Json *v = find(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        typeError(key, "a boolean", *v);
    return v->get<bool>();
}

std::optional<double> fraction(const Json &object, std::string_view key)
{
    const Json *v = find(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_float())
        typeError(key, "a fractional number", *v);
    return v->get<double>();
}

Json any(const Json &object, std::string_view key)
{
    const Json *v = find(object, key);
    return v ? *v : Json();
}

OptInt cursor(const Json &object, std::string_view key)
{
    const Json *v = find(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer()) {
        if (v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return v->get<qint64>();
    }
    // A string of decimal digits with an optional sign; anything else (2.5,
    // "x", "", " 3", true) is no cursor.
    const QString t = textFormOf(*v);
    if (t.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool sign = i == 0 && (c == u'-' || c == u'+') && t.size() > 1;
        if (!sign && (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    return ok ? OptInt(n) : std::nullopt;
}

OptInt pageIndexOr(const Json &object, OptInt fallback)
{
    try {
        return integer(object, "scrollIndex");
    } catch (const FormatError &) {
        return fallback;
    }
}

bool nestedDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Parsed parseWhole(std::string_view text, Json &out, std::string *error)
{
    const auto fail = [error](Parsed kind, std::string why) {
        if (error)
            *error = std::move(why);
        return kind;
    };
    // Checked before parsing: building, copying and destroying a deep value
    // each recurse once per level.
    if (nestedDeeperThan(text, kMaxDepth))
        return fail(Parsed::TooDeep, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // The parser takes a NUL byte for the end of the text; JSON has none
    // outside escapes, so one anywhere means bytes the parser would skip.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return fail(Parsed::NotJson, "a NUL byte at offset " + std::to_string(nul));
    // Elements past kMaxListEntries in any array are skipped as they are
    // read, so a page of millions of titles is never built. counts[d]: the
    // elements so far of the array at depth d, -1 for an object.
    std::vector<qsizetype> counts;
    qsizetype dropped = 0;
    const auto keep = [&counts, &dropped](int depth, Json::parse_event_t event, Json &) {
        using Event = Json::parse_event_t;
        if (event == Event::key || event == Event::object_end || event == Event::array_end)
            return true;
        const size_t d = size_t(depth);
        if (d > 0 && d - 1 < counts.size() && counts[d - 1] >= 0 && ++counts[d - 1] > kMaxListEntries) {
            ++dropped;
            return false;
        }
        if (event == Event::array_start || event == Event::object_start) {
            counts.resize(d + 1);
            counts[d] = event == Event::array_start ? 0 : -1;
        }
        return true;
    };
    try {
        Json value = Json::parse(text.begin(), text.end(), keep, true);
        if (dropped > 0)
            qCWarning(lcJsonRead).noquote()
                << QStringLiteral("%1 list entries past the first %2 of their list dropped")
                       .arg(dropped)
                       .arg(kMaxListEntries);
        out = std::move(value);
        return Parsed::Value;
    } catch (const Json::exception &e) { // syntax, trailing bytes, 1e400
        return fail(Parsed::NotJson, e.what());
    }
}

qsizetype entriesToRead(const Json &array, std::string_view key, qsizetype alreadyRead)
{
    const qsizetype room = std::max<qsizetype>(kMaxListEntries - alreadyRead, 0);
    const qsizetype size = qsizetype(array.size());
    if (size <= room)
        return size;
    qCWarning(lcJsonRead).noquote() << QStringLiteral("%1: %2 entries in one reply, %3 dropped")
                                           .arg(QString::fromUtf8(key.data(), qsizetype(key.size())))
                                           .arg(size)
                                           .arg(size - room);
    return room;
}

QString cutForShowing(QString text)
{
    if (text.size() <= kMaxShownTextChars)
        return text;
    qsizetype end = kMaxShownTextChars;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    text.append(QChar(0x2026));
    return text;
}

OptText shownText(const Json &object, std::string_view key)
{
    OptText value = text(object, key);
    if (value)
        *value = cutForShowing(std::move(*value));
    return value;
}

Json write(const OptText &value)
{
    return value ? Json(toStd(*value)) : Json();
}

Json write(const OptInt &value)
{
    return value ? Json(*value) : Json();
}

Json write(const OptBool &value)
{
    return value ? Json(*value) : Json();
}

Json write(const std::optional<double> &value)
{
    return value ? Json(*value) : Json();
}

} // namespace jsonread

LazyTextList LazyTextList::fromJson(const Json &value, std::string_view key)
{
    if (!value.is_array())
        jsonread::typeError(key, "an array", value);
    LazyTextList list;
    list.m_items = value;
    return list;
}

QString LazyTextList::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        throw FormatError("[" + std::to_string(index) + "]: no such element");
    const Json &v = m_items[size_t(index)];
    if (!v.is_string())
        jsonread::typeError("[" + std::to_string(index) + "]", "a string", v);
    return jsonread::toQString(v.get_ref<const std::string &>());
}

QStringList LazyTextList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

QVariantList LazyTextList::toVariantList() const
{
    QVariantList out;
    out.reserve(size());
    for (const Json &v : m_items)
        out.append(
            v.is_string() ? QVariant(jsonread::toQString(v.get_ref<const std::string &>())) : QVariant());
    return out;
}
