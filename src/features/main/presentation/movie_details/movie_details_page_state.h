#pragma once
// The title details screen: loads one title and its comments, pages the
// comments as the viewer scrolls, flips the favourite, watch-list and follow
// flags, sends comments and ratings, and jumps to search results. Shared by
// the desktop and the mobile layouts; the views bind and forward taps.
#include "core/network/load_failure.h"
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/main_model/comment_model.h"
#include "features/main/data/model/main_model/video_content_model.h"
#include "features/main/data/params/search_param.h"
#include "features/main/presentation/movie_details/details_rows.h"
#include "features/main/presentation/movie_details/movie_comments_model.h"
#include "features/main/presentation/movie_details/seasons_picker.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class MovieDetailsPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    Q_PROPERTY(QString type READ type NOTIFY contentChanged)
    Q_PROPERTY(QString imdbId READ imdbId NOTIFY contentChanged)
    Q_PROPERTY(bool isMovie READ isMovie NOTIFY contentChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    // The title could not be loaded: the frame shows a notice and a retry.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    // Why it failed; None while the title loads or is shown.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY loadFailedChanged)
    // The play control takes taps: a movie whose files are held.
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY contentChanged)
    Q_PROPERTY(bool hasStreamData READ hasStreamData NOTIFY contentChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentChanged)
    Q_PROPERTY(QString year READ year NOTIFY contentChanged)
    Q_PROPERTY(QString storyline READ storyline NOTIFY contentChanged)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY contentChanged)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY contentChanged)
    Q_PROPERTY(QString kindWord READ kindWord NOTIFY contentChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY contentChanged)
    Q_PROPERTY(QString awards READ awards NOTIFY contentChanged)
    Q_PROPERTY(QVariantList genres READ genres NOTIFY contentChanged)
    Q_PROPERTY(QVariantList countries READ countries NOTIFY contentChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY contentChanged)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY contentChanged)
    Q_PROPERTY(bool like READ like NOTIFY flagsChanged)
    Q_PROPERTY(bool downloadLater READ downloadLater NOTIFY flagsChanged)
    Q_PROPERTY(bool notification READ notification NOTIFY flagsChanged)
    Q_PROPERTY(int userRate READ userRate NOTIFY flagsChanged)
    Q_PROPERTY(bool isRated READ isRated NOTIFY flagsChanged)
    Q_PROPERTY(QString metaScoreText READ metaScoreText NOTIFY contentChanged)
    Q_PROPERTY(QString imdbRateText READ imdbRateText NOTIFY contentChanged)
    Q_PROPERTY(QString orlavoRateText READ orlavoRateText NOTIFY contentChanged)
    // The phone layout's ratings row shows the texts above of the ratings the title has.
    Q_PROPERTY(bool hasOrlavoRate READ hasOrlavoRate NOTIFY contentChanged)
    Q_PROPERTY(bool hasMetaScore READ hasMetaScore NOTIFY contentChanged)
    Q_PROPERTY(bool hasImdbRate READ hasImdbRate NOTIFY contentChanged)
    // The phone layout's rate button: "امتیاز شما", with ": " and the rating once rated.
    Q_PROPERTY(QString rateButtonText READ rateButtonText NOTIFY flagsChanged)
    Q_PROPERTY(QString orlavoVotesText READ orlavoVotesText NOTIFY contentChanged)
    Q_PROPERTY(MovieCommentsModel *comments READ comments CONSTANT)
    Q_PROPERTY(bool commentsLoading READ commentsLoading NOTIFY commentsLoadingChanged)
    Q_PROPERTY(bool canFetchMoreComments READ canFetchMoreComments NOTIFY commentsLoadingChanged)
    // The last comment page failed: the view offers a retry.
    Q_PROPERTY(bool commentsFailed READ commentsFailed NOTIFY commentsLoadingChanged)
    Q_PROPERTY(bool commentSending READ commentSending NOTIFY commentSendingChanged)
    // The seasons section and the movie's file sheet.
    Q_PROPERTY(SeasonsPicker *seasons READ seasons CONSTANT)
    // "ادامه پخش": opened from the continue-watching row and the title's
    // files are in.
    Q_PROPERTY(bool canResume READ canResume NOTIFY contentChanged)
public:
    // The next comment page is asked for when less than this is left to scroll.
    static constexpr double kPagingDistance = 200;

    // What the screen needs from outside; the defaults use the token store,
    // the catalogue repository and the router. Tests put their own in.
    struct Backend {
        std::function<QCoro::Task<QString>()> getAccessToken;
        std::function<QCoro::Task<std::optional<VideoContentModel>>(QString type, QString imdbId)>
            getVideoContent;
        std::function<QCoro::Task<std::optional<CommentModel>>(QString imdbId, qint64 cursor)> getComments;
        std::function<QCoro::Task<std::optional<bool>>(
            QString imdbId, QString text, bool spoilerAlert, std::optional<QString> replyTo)>
            sendComment;
        std::function<QCoro::Task<bool>(qint64 rating, QString imdbId)> rating;
        std::function<QCoro::Task<bool>(QString type, QString imdbId)> addToFavorite;
        std::function<QCoro::Task<bool>(QString type, QString imdbId)> removeToFavorite;
        std::function<QCoro::Task<bool>(QString imdbId, QString type)> addWishlist;
        std::function<QCoro::Task<bool>(QString imdbId, QString type)> removeWishlist;
        std::function<QCoro::Task<bool>(QString type, QString imdbId)> follow;
        std::function<QCoro::Task<bool>(QString type, QString imdbId)> unfollow;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        SeasonsPicker::Backend seasons;
        // The key of the file the player last played for a title (its id,
        // else its IMDb id); empty when this device never played it.
        std::function<QString(const QString &titleId)> lastPlayedKey;
        // Milliseconds on a steady clock, for the comment paging's back-off;
        // empty: the real one.
        std::function<qint64()> clock;
    };
    static Backend defaultBackend();

    explicit MovieDetailsPageState(QObject *parent = nullptr);
    MovieDetailsPageState(Backend backend, QObject *parent = nullptr);
    ~MovieDetailsPageState() override;

    QString rateButtonText() const;
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);

    QString type() const { return m_type.value_or(QString()); }
    QString imdbId() const { return m_id.value_or(QString()); }
    bool isMovie() const { return m_type == QStringLiteral("movie"); }
    bool isLoading() const { return m_isLoading; }
    bool hasContent() const { return title() != nullptr; }
    bool loadFailed() const { return m_loadFailed; }
    LoadFailure failure() const { return m_loadFailed ? m_failure : LoadFailure::None; }
    bool canPlay() const { return isMovie() && hasContent(); }
    bool hasStreamData() const;
    QString name() const;
    QString year() const;
    QString storyline() const;
    QString posterUrl() const;
    QString backdropUrl() const;
    // "فیلم" or "سریال", for the headings.
    QString kindWord() const;
    // "<duration> دقیقه", or empty when the title has no running time.
    QString durationText() const;
    QString awards() const;
    // Each a DetailsEntry, in list order.
    QVariantList genres() const;
    QVariantList countries() const;
    QVariantList languages() const;
    // Each a CastMember.
    QVariantList cast() const;

    // The viewer's flags; a missing flag reads false.
    bool like() const;
    bool downloadLater() const;
    bool notification() const;
    // The viewer's own rating, 0 when not rated or unknown.
    int userRate() const;
    bool isRated() const;
    QString metaScoreText() const;
    QString imdbRateText() const;
    QString orlavoRateText() const;
    QString orlavoVotesText() const;
    // Whether the title has the rating at all (its text may still be empty).
    bool hasOrlavoRate() const;
    bool hasMetaScore() const;
    bool hasImdbRate() const;

    MovieCommentsModel *comments() { return &m_comments; }
    bool commentsLoading() const { return m_commentsLoading; }
    bool canFetchMoreComments() const { return m_cursor.has_value(); }
    bool commentsFailed() const { return m_commentsFailed; }
    std::optional<qint64> commentCursor() const { return m_cursor; }
    bool commentSending() const { return m_commentSending; }
    SeasonsPicker *seasons() { return &m_seasons; }

    const std::optional<VideoContentModel> &videoContent() const { return m_content; }
    QString accessToken() const { return m_accessToken; }

    // After the page's first frame, with the route's [type, imdbId].
    Q_INVOKABLE void start(const QVariant &arguments);
    // Every change of the scroll view's position, content height or height.
    // Returns true when it asked for the next comment page: the viewer
    // scrolled to near the end, or a page with comments left the view
    // unfilled.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // The retry control under a failed comment page.
    Q_INVOKABLE bool retryComments();
    // Loads the title afresh; the shown content stays until the answer comes.
    Q_INVOKABLE void getData();
    // The notice's "تلاش دوباره": loads the title again after a failed load.
    // Does nothing while a load runs or when a title is on show.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void getComments();
    // Drops the loaded comments and loads the first page again.
    Q_INVOKABLE void reloadComments();

    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void toggleWatchList();
    Q_INVOKABLE void toggleFollow();
    // The play control of a movie: asks the view for the file sheet.
    Q_INVOKABLE void play();
    // "ادامه پخش": the file last played here for the title, from where it
    // was left; else the movie's first file or the row's episode, from the
    // service's share.
    Q_INVOKABLE void resume();
    QCoro::Task<> runResume();
    bool canResume() const { return hasContent() && m_resumePlace.has_value(); }
    // What resume() plays, and from which share (0: the remembered place).
    const std::optional<SeasonsPicker::FilePlace> &resumePlace() const { return m_resumePlace; }
    double resumeShare() const { return m_resumeShare; }

    Q_INVOKABLE void openGenre(int index);
    Q_INVOKABLE void openCountry(int index);
    Q_INVOKABLE void openLanguage(int index);

    // "ارسال نظر" (replyTo null) or a comment's reply chip (its id): asks the
    // view for the write-comment sheet when the viewer is signed in.
    Q_INVOKABLE bool openWriteComment(const QVariant &replyTo = {});
    // The sheet's "ارسال". Blank text does nothing; nothing runs twice at once.
    Q_INVOKABLE void sendComment(const QString &text, bool spoilerAlert, const QVariant &replyTo);
    Q_INVOKABLE void toggleReplies(int row);

    // The star of the rating box or the rate button: asks the view for the
    // rate popup when the viewer is signed in.
    Q_INVOKABLE bool requestRating();
    // The popup's "ثبت امتیاز".
    Q_INVOKABLE void submitRating(int value);

    // The search results argument of a genre, country or language entry.
    QVariantList genreJumpArguments(const GenreList &genre) const;
    QVariantList countryJumpArguments(const GenreList &entry, bool isLanguage) const;
    QString searchResultPath() const;

    // For tests: the tasks behind the calls above.
    QCoro::Task<> runReadToken();
    QCoro::Task<> runGetData();
    QCoro::Task<> runGetComments();
    // True when the comment was sent.
    QCoro::Task<bool> runSendComment(QString text, bool spoilerAlert, std::optional<QString> replyTo);
    QCoro::Task<> runSubmitRating(int value);

signals:
    void mobileChanged();
    void contentChanged();
    void flagsChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void commentsLoadingChanged();
    void commentSendingChanged();
    void accessTokenChanged(const QString &token);
    // The view opens the movie's file sheet.
    void playingListRequested();
    // The view opens the write-comment sheet; replyTo is null or a comment id.
    void writeCommentRequested(const QVariant &replyTo);
    // The write-comment sheet may close: its comment went through.
    void commentSent();
    // The view opens the rate popup with `rating` selected.
    void ratePopupRequested(int rating);

private:
    const MovieContent *title() const;
    Components *components() const;
    void setLoading(bool loading);
    void setLoadFailed(bool failed, LoadFailure kind = LoadFailure::Connection);
    void setCommentsLoading(bool loading);
    void setContent(std::optional<VideoContentModel> content);
    // Sends a toggle's request without waiting; its result is not looked at.
    void fireAndForget(QCoro::Task<bool> request, const char *where);
    void openSearch(const QVariantList &arguments);

    Backend m_backend;
    bool m_mobile = false;
    bool m_started = false;
    OptText m_type;
    OptText m_id;
    // The continue-watching entry the page was opened from.
    struct ResumeRequest {
        QString titleId;
        int season = 0;
        int episode = 0;
        double percentageWatch = -1;
    };
    std::optional<ResumeRequest> m_resume;
    std::optional<SeasonsPicker::FilePlace> findResumePlace(double *startShare) const;
    std::optional<SeasonsPicker::FilePlace> m_resumePlace;
    double m_resumeShare = 0;
    std::optional<VideoContentModel> m_content;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    LoadFailure m_failure = LoadFailure::None;
    MovieCommentsModel m_comments;
    std::optional<qint64> m_cursor = 0;
    bool m_commentsLoading = false;
    bool m_replaceComments = false; // the next page starts the list over
    bool m_commentsFailed = false;
    ScrollPager m_commentsPager;
    bool m_commentSending = false;
    QString m_accessToken;
    SeasonsPicker m_seasons;
    // Only the latest request of a kind may change the page: a reload makes
    // an older reply stale.
    int m_dataGeneration = 0;
    int m_commentsGeneration = 0;
};
