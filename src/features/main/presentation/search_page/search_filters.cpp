#include "features/main/presentation/search_page/search_filters.h"

#include <QJSValue>
#include <QJsonDocument>

namespace searchfilters {
namespace {

    std::optional<Json> jsonOf(const QVariant &value)
    {
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
        try {
            return Json::parse(text.toStdString());
        } catch (...) {
            return std::nullopt;
        }
    }

    QVariantMap chip(const char *key, const QString &text, bool removable = true)
    {
        return { { QStringLiteral("key"), QString::fromLatin1(key) }, { QStringLiteral("text"), text },
            { QStringLiteral("removable"), removable } };
    }

    QString textOf(const OptText &text)
    {
        return text.value_or(QString());
    }

} // namespace

QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return plain(value.value<QJSValue>().toVariant());
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &v : value.toList())
            list << plain(v);
        return list;
    }
    return value;
}

std::optional<SearchTypeEnum> kindFrom(const QVariant &value_)
{
    const QVariant value = plain(value_);
    if (value.metaType() == QMetaType::fromType<SearchTypeEnum>())
        return value.value<SearchTypeEnum>();
    // A view hands a typed kind back as its number (the enum's position is
    // not stored anywhere; it only crosses the view here).
    if (value.metaType().flags().testFlag(QMetaType::IsEnumeration) || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong) {
        const int n = value.toInt();
        if (n == int(SearchTypeEnum::movies))
            return SearchTypeEnum::movies;
        if (n == int(SearchTypeEnum::tvshows))
            return SearchTypeEnum::tvshows;
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("movies"))
            return SearchTypeEnum::movies;
        if (value.toString() == QLatin1String("tvshows"))
            return SearchTypeEnum::tvshows;
    }
    return std::nullopt;
}

std::optional<BaseInitModel> entryFrom(const QVariant &value_)
{
    const QVariant value = plain(value_);
    if (value.metaType() == QMetaType::fromType<BaseInitModel>())
        return value.value<BaseInitModel>();
    const auto json = jsonOf(value);
    if (!json)
        return std::nullopt;
    try {
        return BaseInitModel::fromJson(*json);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<SearchParam> paramFrom(const QVariant &value_)
{
    const QVariant value = plain(value_);
    if (value.metaType() == QMetaType::fromType<SearchParam>())
        return value.value<SearchParam>();
    const auto json = jsonOf(value);
    if (!json)
        return std::nullopt;
    try {
        return SearchParam::fromJson(*json);
    } catch (...) {
        return std::nullopt;
    }
}

QVariant toVariant(const SearchParam &param)
{
    return QVariant::fromValue(param);
}

QVariant toVariant(SearchTypeEnum kind)
{
    return QVariant::fromValue(kind);
}

SearchParam copyOf(const SearchParam &param)
{
    return SearchParam::fromJson(param.toJson());
}

QVariantList chips(const SearchParam &p, bool withQuery)
{
    QVariantList out;
    if (p.type)
        out << chip(kKind,
            *p.type == SearchTypeEnum::movies ? QStringLiteral("فیلم ها") : QStringLiteral("سریال ها"),
            false);
    if (withQuery && p.query && !p.query->isEmpty())
        out << chip(kQuery, QStringLiteral("جستجو: ") + *p.query);
    if (p.genre)
        out << chip(kGenre, textOf(p.genre->faName));
    if (p.userSelectedOrderList)
        out << chip(kOrder, textOf(p.userSelectedOrderList->name));
    if (p.userSelectedIMDBrate)
        out << chip(kImdbRate, QStringLiteral("امتیاز IMDB: ") + textOf(p.userSelectedIMDBrate->name));
    if (p.userSelectedUsersRate)
        out << chip(kUsersRate, QStringLiteral("امتیاز کاربران: ") + textOf(p.userSelectedUsersRate->name));
    if (p.userSelectedCountry)
        out << chip(kCountry, QStringLiteral("کشور سازنده: ") + textOf(p.userSelectedCountry->faName));
    if (p.userSelectedLanguage)
        out << chip(kLanguage, QStringLiteral("زبان: ") + textOf(p.userSelectedLanguage->faName));
    if (p.dubbed == true)
        out << chip(kDubbed, QStringLiteral("دوبله"));
    if (p.subtitle == true)
        out << chip(kSubtitle, QStringLiteral("زیرنویس فارسی"));
    return out;
}

bool clear(SearchParam &p, const QString &key)
{
    if (key == QLatin1String(kQuery))
        p.query.reset();
    else if (key == QLatin1String(kGenre))
        p.genre.reset();
    else if (key == QLatin1String(kOrder))
        p.userSelectedOrderList.reset();
    else if (key == QLatin1String(kImdbRate))
        p.userSelectedIMDBrate.reset();
    else if (key == QLatin1String(kUsersRate))
        p.userSelectedUsersRate.reset();
    else if (key == QLatin1String(kCountry))
        p.userSelectedCountry.reset();
    else if (key == QLatin1String(kLanguage))
        p.userSelectedLanguage.reset();
    else if (key == QLatin1String(kDubbed))
        p.dubbed.reset();
    else if (key == QLatin1String(kSubtitle))
        p.subtitle.reset();
    else
        return false;
    return true;
}

bool hasAnyFilter(const SearchParam &p)
{
    return p.userSelectedOrderList || p.genre || p.userSelectedIMDBrate || p.userSelectedUsersRate
        || p.userSelectedCountry || p.userSelectedLanguage || p.dubbed.has_value() || p.subtitle.has_value();
}

} // namespace searchfilters
