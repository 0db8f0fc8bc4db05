#include "features/main/presentation/search_page/search_filter_page_state.h"

#include "features/main/presentation/search_page/search_filters.h"

SearchFilterPageState::SearchFilterPageState(QObject *parent)
    : SearchFilterPageState(defaultBackend(), parent)
{
}

SearchFilterPageState::SearchFilterPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_imdbRates(ratingEntries())
    , m_usersRates(ratingEntries())
{
    const auto bump = [this] {
        ++m_revision;
        emit revisionChanged();
    };
    connect(this, &SearchFilterPageState::paramChanged, this, bump);
    connect(this, &SearchFilterPageState::choicesChanged, this, bump);
}

QList<BaseInitModel> SearchFilterPageState::ratingEntries()
{
    QList<BaseInitModel> list;
    for (int id = 0; id < 6; ++id) {
        BaseInitModel entry;
        entry.id = id;
        entry.name = QString::number(id + 4);
        list << entry;
    }
    return list;
}

void SearchFilterPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

QString SearchFilterPageState::kind() const
{
    return m_param.type ? searchTypeName(*m_param.type) : QString();
}

QVariantList SearchFilterPageState::chips() const
{
    return searchfilters::chips(m_param);
}

std::optional<SearchFilterPageState::Field> SearchFilterPageState::fieldOf(const QString &key)
{
    if (key == QLatin1String(searchfilters::kGenre))
        return Field::Genre;
    if (key == QLatin1String(searchfilters::kOrder))
        return Field::Order;
    if (key == QLatin1String(searchfilters::kImdbRate))
        return Field::ImdbRate;
    if (key == QLatin1String(searchfilters::kUsersRate))
        return Field::UsersRate;
    if (key == QLatin1String(searchfilters::kCountry))
        return Field::Country;
    if (key == QLatin1String(searchfilters::kLanguage))
        return Field::Language;
    return std::nullopt;
}

std::optional<BaseInitModel> &SearchFilterPageState::slot(Field field)
{
    switch (field) {
    case Field::Genre:
        return m_param.genre;
    case Field::Order:
        return m_param.userSelectedOrderList;
    case Field::ImdbRate:
        return m_param.userSelectedIMDBrate;
    case Field::UsersRate:
        return m_param.userSelectedUsersRate;
    case Field::Country:
        return m_param.userSelectedCountry;
    case Field::Language:
        break;
    }
    return m_param.userSelectedLanguage;
}

const std::optional<BaseInitModel> &SearchFilterPageState::slot(Field field) const
{
    return const_cast<SearchFilterPageState *>(this)->slot(field);
}

QList<BaseInitModel> &SearchFilterPageState::entries(Field field)
{
    switch (field) {
    case Field::Genre:
        return m_genres;
    case Field::Order:
        return m_orders;
    case Field::ImdbRate:
        return m_imdbRates;
    case Field::UsersRate:
        return m_usersRates;
    case Field::Country:
        return m_countries;
    case Field::Language:
        break;
    }
    return m_languages;
}

const QList<BaseInitModel> &SearchFilterPageState::entries(Field field) const
{
    return const_cast<SearchFilterPageState *>(this)->entries(field);
}

void SearchFilterPageState::takeOver(Field field, bool listHeld)
{
    std::optional<BaseInitModel> &chosen = slot(field);
    if (!chosen)
        return;
    if (!listHeld) {
        chosen.reset();
        return;
    }
    QList<BaseInitModel> &list = entries(field);
    for (const BaseInitModel &entry : list) {
        if (entry.id == chosen->id) {
            chosen = entry;
            return;
        }
    }
    // An entry the list does not hold (a country or language passed on from
    // a title's details) stays chosen and becomes a choice of its own.
    list << *chosen;
}

void SearchFilterPageState::open(const QVariant &argument)
{
    if (m_opened)
        return;
    m_opened = true;
    if (auto given = searchfilters::paramFrom(argument))
        m_param = *given;
    const std::optional<InitModel> init = m_backend.initModel ? m_backend.initModel() : std::nullopt;
    const auto listOf = [&](const std::optional<QList<BaseInitModel>> InitModel::*member) {
        return init && (*init).*member ? ((*init).*member).value() : QList<BaseInitModel>();
    };
    const auto held = [&](const std::optional<QList<BaseInitModel>> InitModel::*member) {
        return init && ((*init).*member).has_value();
    };
    m_genres = listOf(&InitModel::genres);
    m_orders = listOf(&InitModel::orderList);
    m_countries = listOf(&InitModel::countries);
    m_languages = listOf(&InitModel::languages);
    takeOver(Field::Order, held(&InitModel::orderList));
    takeOver(Field::Genre, held(&InitModel::genres));
    takeOver(Field::ImdbRate, true);
    takeOver(Field::UsersRate, true);
    takeOver(Field::Country, held(&InitModel::countries));
    takeOver(Field::Language, held(&InitModel::languages));
    emit choicesChanged();
    emit paramChanged();
}

QStringList SearchFilterPageState::choices(const QString &key) const
{
    const auto field = fieldOf(key);
    if (!field)
        return {};
    QStringList texts { QStringLiteral("هیچکدام") };
    for (const BaseInitModel &entry : entries(*field))
        texts << entry.faName.value_or(entry.name.value_or(QString()));
    return texts;
}

int SearchFilterPageState::chosenIndex(const QString &key) const
{
    const auto field = fieldOf(key);
    if (!field || !slot(*field))
        return -1;
    const QList<BaseInitModel> &list = entries(*field);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).id == slot(*field)->id)
            return int(i) + 1;
    return -1;
}

void SearchFilterPageState::pick(const QString &key, int index)
{
    const auto field = fieldOf(key);
    if (!field || index < 0 || index > entries(*field).size())
        return;
    // Position 0 is "هیچکدام" (id -1): no condition.
    if (index == 0)
        slot(*field).reset();
    else
        slot(*field) = entries(*field).at(index - 1);
    emit paramChanged();
}

void SearchFilterPageState::setKind(const QString &kind)
{
    if (kind == QLatin1String("movies"))
        m_param.type = SearchTypeEnum::movies;
    else if (kind == QLatin1String("tvshows"))
        m_param.type = SearchTypeEnum::tvshows;
    else
        return;
    emit paramChanged();
}

void SearchFilterPageState::setDubbed(bool value)
{
    m_param.dubbed = value;
    emit paramChanged();
}

void SearchFilterPageState::setSubtitle(bool value)
{
    m_param.subtitle = value;
    emit paramChanged();
}

void SearchFilterPageState::tapDubbedLabel()
{
    setDubbed(!m_param.dubbed.value_or(false));
}

void SearchFilterPageState::tapSubtitleLabel()
{
    setSubtitle(!m_param.subtitle.value_or(false));
}

void SearchFilterPageState::removeChip(const QString &key)
{
    if (searchfilters::clear(m_param, key))
        emit paramChanged();
}

void SearchFilterPageState::confirm()
{
    m_backend.back(searchfilters::toVariant(m_param));
}

void SearchFilterPageState::close()
{
    m_backend.back(QVariant());
}
