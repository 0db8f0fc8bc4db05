#include "features/main/presentation/movie_details/movie_details_page_state.h"

#include "config/router/route_paths.h"
#include "core/json/json_read.h"
#include "core/json/qml_value.h"
#include "core/utils/error_report.h"
#include "core/utils/media_url.h"
#include "core/utils/persian_date.h"
#include "core/widgets/common.h"

#include <QPointer>
#include <cmath>
#include <exception>

namespace {
const QString kMovie = QStringLiteral("movie");

// Waits for a request nobody looks at, so that a time-out or a malformed
// reply is reported instead of lost.
QCoro::Task<> settle(QCoro::Task<bool> request, const char *where)
{
    try {
        co_await std::move(request);
    } catch (...) {
        reportError(std::current_exception(), QString::fromLatin1(where));
    }
}

OptText textOrNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QString textOf(const OptText &text)
{
    return text.value_or(QString());
}

// An "any" JSON value as the viewer reads it: a number keeps its short form.
QString shownValue(const Json &value)
{
    return value.is_null() ? QString() : jsonread::textFormOf(value);
}

QVariantList entryRows(const std::optional<QList<GenreList>> &entries)
{
    QVariantList rows;
    if (!entries)
        return rows;
    for (qsizetype i = 0; i < entries->size(); ++i)
        rows.append(
            QVariant::fromValue(DetailsEntry { textOf(entries->at(i).faTitle), i == entries->size() - 1 }));
    return rows;
}
} // namespace

MovieDetailsPageState::MovieDetailsPageState(QObject *parent)
    : MovieDetailsPageState(defaultBackend(), parent)
{
}

MovieDetailsPageState::MovieDetailsPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_commentsPager(kPagingDistance, m_backend.clock)
    , m_seasons(m_backend.seasons)
{
    [[maybe_unused]] auto task = runReadToken();
}

MovieDetailsPageState::~MovieDetailsPageState() = default;

void MovieDetailsPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

const MovieContent *MovieDetailsPageState::title() const
{
    return m_content && m_content->movie ? &*m_content->movie : nullptr;
}

Components *MovieDetailsPageState::components() const
{
    const MovieContent *t = title();
    return t ? t->components.get() : nullptr;
}

bool MovieDetailsPageState::hasStreamData() const
{
    return m_content && m_content->streamData && !m_content->streamData->isEmpty();
}

QString MovieDetailsPageState::name() const
{
    return title() ? textOf(title()->name) : QString();
}

QString MovieDetailsPageState::year() const
{
    return title() ? textOf(title()->year) : QString();
}

QString MovieDetailsPageState::storyline() const
{
    return title() ? textOf(title()->storyline) : QString();
}

QString MovieDetailsPageState::posterUrl() const
{
    return title() ? MediaUrl::upload(title()->image) : QString();
}

QString MovieDetailsPageState::backdropUrl() const
{
    return title() ? MediaUrl::upload(title()->backdrop) : QString();
}

QString MovieDetailsPageState::kindWord() const
{
    return isMovie() ? QStringLiteral("فیلم") : QStringLiteral("سریال");
}

QString MovieDetailsPageState::durationText() const
{
    const QString duration = title() ? textOf(title()->duration) : QString();
    return duration.isEmpty() ? QString() : duration + QStringLiteral(" دقیقه");
}

QString MovieDetailsPageState::awards() const
{
    return title() ? textOf(title()->awards) : QString();
}

QVariantList MovieDetailsPageState::genres() const
{
    return title() ? entryRows(title()->genreList) : QVariantList();
}

QVariantList MovieDetailsPageState::countries() const
{
    return title() ? entryRows(title()->countryList) : QVariantList();
}

QVariantList MovieDetailsPageState::languages() const
{
    return title() ? entryRows(title()->languageList) : QVariantList();
}

QVariantList MovieDetailsPageState::cast() const
{
    QVariantList rows;
    if (!title() || !title()->peopleList)
        return rows;
    for (const PeopleList &person : *title()->peopleList)
        rows.append(QVariant::fromValue(
            CastMember { textOf(person.name), textOf(person.status), MediaUrl::people(person.image) }));
    return rows;
}

bool MovieDetailsPageState::like() const
{
    return components() && components()->like.value_or(false);
}

bool MovieDetailsPageState::downloadLater() const
{
    return components() && components()->downloadLater.value_or(false);
}

bool MovieDetailsPageState::notification() const
{
    return components() && components()->notification.value_or(false);
}

int MovieDetailsPageState::userRate() const
{
    const Components *c = components();
    if (!c)
        return 0;
    const Json &rate = c->userRate;
    double value = 0;
    if (rate.is_number())
        value = rate.get<double>();
    else if (rate.is_string())
        value = QString::fromStdString(rate.get<std::string>()).trimmed().toDouble();
    if (!std::isfinite(value))
        return 0;
    return qBound(0, int(std::lround(value)), 10);
}

bool MovieDetailsPageState::isRated() const
{
    return userRate() != 0;
}

bool MovieDetailsPageState::hasOrlavoRate() const
{
    return title() && !title()->orlavoRate.is_null();
}

bool MovieDetailsPageState::hasMetaScore() const
{
    return title() && title()->metaScore.has_value();
}

bool MovieDetailsPageState::hasImdbRate() const
{
    return title() && !title()->imdbRate.is_null();
}

QString MovieDetailsPageState::rateButtonText() const
{
    const QString label = QStringLiteral("امتیاز شما");
    return isRated() ? label + QStringLiteral(": ") + PersianDate::persianNumber(userRate()) : label;
}

QString MovieDetailsPageState::metaScoreText() const
{
    const QString score = title() ? textOf(title()->metaScore) : QString();
    return score.isEmpty() ? QStringLiteral("0") : score;
}

QString MovieDetailsPageState::imdbRateText() const
{
    const QString rate = title() ? shownValue(title()->imdbRate) : QString();
    return rate.isEmpty() ? QStringLiteral("0") : rate;
}

QString MovieDetailsPageState::orlavoRateText() const
{
    return title() ? shownValue(title()->orlavoRate) : QString();
}

QString MovieDetailsPageState::orlavoVotesText() const
{
    const QString votes = title() ? shownValue(title()->orlavoVotes) : QString();
    return votes.isEmpty() ? QStringLiteral("0") : votes;
}

void MovieDetailsPageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void MovieDetailsPageState::setLoadFailed(bool failed, LoadFailure kind)
{
    const LoadFailure failure = failed ? kind : LoadFailure::None;
    if (failed == m_loadFailed && failure == m_failure)
        return;
    m_loadFailed = failed;
    m_failure = failure;
    emit loadFailedChanged();
}

void MovieDetailsPageState::setCommentsLoading(bool loading)
{
    if (loading == m_commentsLoading)
        return;
    m_commentsLoading = loading;
    emit commentsLoadingChanged();
}

void MovieDetailsPageState::setContent(std::optional<VideoContentModel> content)
{
    m_content = std::move(content);
    m_seasons.setContent(m_content);
    m_resumePlace = findResumePlace(&m_resumeShare);
    emit contentChanged();
    emit flagsChanged();
}

QCoro::Task<> MovieDetailsPageState::runReadToken()
{
    QPointer<MovieDetailsPageState> self(this);
    QString token;
    try {
        token = co_await m_backend.getAccessToken();
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("getAccessToken"));
    }
    if (!self)
        co_return;
    m_accessToken = token;
    m_seasons.setAccessToken(token);
    emit accessTokenChanged(token);
}

void MovieDetailsPageState::start(const QVariant &arguments)
{
    const QVariantList list = arguments.toList();
    m_type = list.size() > 0 ? textOrNull(list.at(0)) : std::nullopt;
    m_id = list.size() > 1 ? textOrNull(list.at(1)) : std::nullopt;
    m_resume.reset();
    if (list.size() > 2 && list.at(2).metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = list.at(2).toMap();
        ResumeRequest r;
        r.titleId = map.value(QStringLiteral("titleId")).toString();
        r.season = map.value(QStringLiteral("season")).toInt();
        r.episode = map.value(QStringLiteral("episode")).toInt();
        r.percentageWatch = map.value(QStringLiteral("percentageWatch"), -1).toDouble();
        m_resume = r;
    }
    m_started = true;
    emit contentChanged();
    getData();
    getComments();
}

bool MovieDetailsPageState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    // The view reports its first layout before the route's title is known.
    const bool busy = !m_started || m_commentsLoading || !m_cursor;
    if (!m_commentsPager.report(contentY, contentHeight, viewHeight, busy))
        return false;
    getComments();
    return true;
}

bool MovieDetailsPageState::retryComments()
{
    if (!m_started || m_commentsLoading || !m_cursor)
        return false;
    getComments();
    return true;
}

void MovieDetailsPageState::getData()
{
    [[maybe_unused]] auto task = runGetData();
}

QCoro::Task<> MovieDetailsPageState::runGetData()
{
    const int generation = ++m_dataGeneration;
    setLoading(true);
    // While it runs the page shows its indicator, not the notice.
    setLoadFailed(false);
    QPointer<MovieDetailsPageState> self(this);
    std::optional<VideoContentModel> content;
    LoadFailure failure = LoadFailure::Connection;
    try {
        content = co_await m_backend.getVideoContent(type(), imdbId());
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("getVideoContent"));
    }
    if (!self || generation != m_dataGeneration)
        co_return;
    // A reload that fails keeps the title on show rather than blanking a page
    // the viewer is reading.
    if (content || !m_content)
        setContent(std::move(content));
    // A reply without a title record leaves nothing to show either.
    setLoadFailed(!hasContent(), failure);
    setLoading(false);
}

void MovieDetailsPageState::retry()
{
    if (!m_started || m_isLoading || hasContent())
        return;
    getData();
}

void MovieDetailsPageState::getComments()
{
    [[maybe_unused]] auto task = runGetComments();
}

QCoro::Task<> MovieDetailsPageState::runGetComments()
{
    if (!m_cursor)
        co_return;
    const int generation = m_commentsGeneration;
    const qint64 cursor = *m_cursor;
    m_commentsFailed = false;
    setCommentsLoading(true);
    QPointer<MovieDetailsPageState> self(this);
    std::optional<CommentModel> page;
    try {
        page = co_await m_backend.getComments(imdbId(), cursor);
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("getComments"));
    }
    if (!self || generation != m_commentsGeneration)
        co_return;
    if (m_replaceComments) {
        m_replaceComments = false;
        if (page)
            m_comments.replace(page->commentList);
        else
            m_comments.clear();
    } else if (page) {
        m_comments.append(page->commentList);
    }
    if (page)
        m_cursor = page->scrollIndex;
    m_commentsFailed = !page;
    m_commentsPager.finished(!page        ? ScrollPager::Outcome::Failed
            : page->commentList.isEmpty() ? ScrollPager::Outcome::Empty
                                          : ScrollPager::Outcome::Added);
    setCommentsLoading(false);
}

void MovieDetailsPageState::reloadComments()
{
    ++m_commentsGeneration;
    // The comments on show stay until the first page replaces them: emptied
    // at once, the page would shrink under the viewer and lose its place.
    m_replaceComments = true;
    m_cursor = 0;
    m_commentsLoading = false;
    m_commentsFailed = false;
    m_commentsPager.reset();
    getComments();
}

void MovieDetailsPageState::fireAndForget(QCoro::Task<bool> request, const char *where)
{
    [[maybe_unused]] auto task = settle(std::move(request), where);
}

void MovieDetailsPageState::toggleFavorite()
{
    const bool old = like();
    if (old)
        fireAndForget(m_backend.removeToFavorite(type(), imdbId()), "removeToFavorite");
    else
        fireAndForget(m_backend.addToFavorite(type(), imdbId()), "addToFavorite");
    if (Components *c = components()) {
        c->like = !old;
        emit flagsChanged();
    }
}

void MovieDetailsPageState::toggleWatchList()
{
    if (!Common::isLoggedIn(m_accessToken))
        return;
    const bool old = downloadLater();
    if (old)
        fireAndForget(m_backend.removeWishlist(imdbId(), type()), "removeWishlist");
    else
        fireAndForget(m_backend.addWishlist(imdbId(), type()), "addWishlist");
    if (Components *c = components()) {
        c->downloadLater = !old;
        emit flagsChanged();
    }
}

void MovieDetailsPageState::toggleFollow()
{
    if (!Common::isLoggedIn(m_accessToken))
        return;
    const bool old = notification();
    if (old)
        fireAndForget(m_backend.unfollow(type(), imdbId()), "unfollow");
    else
        fireAndForget(m_backend.follow(type(), imdbId()), "follow");
    if (Components *c = components()) {
        c->notification = !old;
        emit flagsChanged();
    }
}

void MovieDetailsPageState::play()
{
    // Without files the control is disabled; a stray tap asks for nothing.
    if (!canPlay() || !Common::isLoggedIn(m_accessToken))
        return;
    emit playingListRequested();
}

std::optional<SeasonsPicker::FilePlace> MovieDetailsPageState::findResumePlace(double *startShare) const
{
    *startShare = 0;
    if (!m_resume || !m_content)
        return std::nullopt;
    // The title's own id first, as the player keys it; the row's id else.
    QStringList ids;
    if (const MovieContent *t = title()) {
        if (t->id && !t->id->isEmpty())
            ids << *t->id;
        if (t->imdbId && !t->imdbId->isEmpty())
            ids << *t->imdbId;
    }
    if (!m_resume->titleId.isEmpty())
        ids << m_resume->titleId;
    if (m_backend.lastPlayedKey) {
        for (const QString &id : std::as_const(ids)) {
            if (const auto place = m_seasons.placeOfKey(m_backend.lastPlayedKey(id)))
                return place;
        }
    }
    // Watched on another device: the service's episode, from its share.
    const auto place = m_seasons.firstFile(std::max(1, m_resume->season), std::max(1, m_resume->episode));
    if (place && m_resume->percentageWatch > 0 && m_resume->percentageWatch < 100)
        *startShare = m_resume->percentageWatch / 100;
    return place;
}

void MovieDetailsPageState::resume()
{
    [[maybe_unused]] auto task = runResume();
}

QCoro::Task<> MovieDetailsPageState::runResume()
{
    const auto place = m_resumePlace;
    if (!place || !Common::isLoggedIn(m_accessToken))
        co_return;
    co_await m_seasons.playPlaceTask(*place, m_resumeShare);
}

QString MovieDetailsPageState::searchResultPath() const
{
    return m_mobile ? RoutePath::kMobileSearchResult : RoutePath::kDesktopSearchResult;
}

QVariantList MovieDetailsPageState::genreJumpArguments(const GenreList &genre) const
{
    // Through the JSON form, as the search screens read a genre: the id and,
    // by its fallback, the Persian name.
    const BaseInitModel model = BaseInitModel::fromJson(genre.toJson());
    const SearchTypeEnum kind = isMovie() ? SearchTypeEnum::movies : SearchTypeEnum::tvshows;
    return { QVariant::fromValue(kind), QVariant::fromValue(model) };
}

QVariantList MovieDetailsPageState::countryJumpArguments(const GenreList &entry, bool isLanguage) const
{
    BaseInitModel model;
    model.id = entry.id;
    model.name = entry.enTitle;
    model.faName = entry.faTitle;
    SearchParam param;
    if (isLanguage)
        param.userSelectedLanguage = model;
    else
        param.userSelectedCountry = model;
    const SearchTypeEnum kind = isMovie() ? SearchTypeEnum::movies : SearchTypeEnum::tvshows;
    if (m_mobile) {
        param.page = 1;
        param.type = kind;
    } else {
        param.page = 0;
    }
    return { QVariant::fromValue(kind), QVariant(), QStringLiteral(""), QVariant::fromValue(param) };
}

void MovieDetailsPageState::openSearch(const QVariantList &arguments)
{
    m_backend.push(searchResultPath(), arguments);
}

void MovieDetailsPageState::openGenre(int index)
{
    const MovieContent *t = title();
    if (!t || !t->genreList || index < 0 || index >= t->genreList->size())
        return;
    openSearch(genreJumpArguments(t->genreList->at(index)));
}

void MovieDetailsPageState::openCountry(int index)
{
    const MovieContent *t = title();
    if (!t || !t->countryList || index < 0 || index >= t->countryList->size())
        return;
    openSearch(countryJumpArguments(t->countryList->at(index), false));
}

void MovieDetailsPageState::openLanguage(int index)
{
    const MovieContent *t = title();
    if (!t || !t->languageList || index < 0 || index >= t->languageList->size())
        return;
    openSearch(countryJumpArguments(t->languageList->at(index), true));
}

bool MovieDetailsPageState::openWriteComment(const QVariant &replyTo)
{
    if (!Common::isLoggedIn(m_accessToken))
        return false;
    emit writeCommentRequested(textOrNull(replyTo) ? QVariant(replyTo.toString()) : QVariant());
    return true;
}

void MovieDetailsPageState::sendComment(const QString &text, bool spoilerAlert, const QVariant &replyTo)
{
    [[maybe_unused]] auto task = runSendComment(text, spoilerAlert, textOrNull(replyTo));
}

QCoro::Task<bool> MovieDetailsPageState::runSendComment(
    QString text, bool spoilerAlert, std::optional<QString> replyTo)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_commentSending)
        co_return false;
    m_commentSending = true;
    emit commentSendingChanged();
    QPointer<MovieDetailsPageState> self(this);
    std::optional<bool> sent;
    try {
        sent = co_await m_backend.sendComment(imdbId(), trimmed, spoilerAlert, replyTo);
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("sendComment"));
    }
    if (!self)
        co_return false;
    const bool ok = sent.value_or(false);
    if (ok) {
        emit commentSent();
        reloadComments();
    }
    m_commentSending = false;
    emit commentSendingChanged();
    co_return ok;
}

void MovieDetailsPageState::toggleReplies(int row)
{
    m_comments.toggleReplies(row);
}

bool MovieDetailsPageState::requestRating()
{
    if (!Common::isLoggedIn(m_accessToken))
        return false;
    emit ratePopupRequested(userRate());
    return true;
}

void MovieDetailsPageState::submitRating(int value)
{
    [[maybe_unused]] auto task = runSubmitRating(value);
}

QCoro::Task<> MovieDetailsPageState::runSubmitRating(int value)
{
    value = qBound(0, value, 10);
    QPointer<MovieDetailsPageState> self(this);
    // Sent now; the shown rating changes at once, before the answer.
    QCoro::Task<bool> request = m_backend.rating(value, imdbId());
    if (Components *c = components()) {
        c->userRate = value;
        emit flagsChanged();
    }
    try {
        co_await std::move(request);
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("rating"));
    }
    if (!self)
        co_return;
    // Whatever the answer: the service's own figures replace the guess.
    getData();
}
