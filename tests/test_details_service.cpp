// The details screen as wired in the program, against the stand-in service:
// a signed-in viewer comments, answers, rates and flips a flag, and each
// shows up in what the service hands back next.
#include "features/main/presentation/movie_details/movie_details_page_state.h"
#include "service_http.h"
#include "service_process.h"
#include "service_sign_in.h"
#include "ui_fakes.h"

#include <QtTest>
#include <memory>

// Each test opens its own page, but they share one service process and the one title chosen in
// initTestCase, so what a test leaves in the service is there for the next. Qt Test runs no test
// slot when initTestCase fails, so the tests may rely on a signed-in client and a title id.
class TestDetailsService : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;
    // Declared after the token folder, so it is destroyed before that folder is.
    std::unique_ptr<ServiceProcess> m_service;
    QString m_type;
    QString m_imdbId;

    // A page opened on the chosen title, loaded and with its first comments.
    std::unique_ptr<MovieDetailsPageState> openPage()
    {
        auto state = std::make_unique<MovieDetailsPageState>(MovieDetailsPageState::defaultBackend());
        QTest::qWait(50); // the token store answers
        state->start(QVariantList { m_type, m_imdbId });
        // QTRY_VERIFY leaves with a bare return when it fails, which does not compile in a
        // function that returns a pointer; the lambda gives it a void function to leave. After a
        // time-out the failure is recorded, but the caller still gets the page and runs on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && !state->commentsLoading(), 10000); }();
        return state;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--quiet") });
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        QVERIFY(signInClient(*m_service, m_tokens.path()));

        // Any movie of the home feed.
        ServiceHttp http(*m_service);
        const Json home = http.getJson("/home?api=true&scrollIndex=0");
        QVERIFY(!home.is_null());
        // Walks the tree depth first and stops once an id is stored. It is a std::function because
        // a lambda held in auto cannot name itself to recurse.
        std::function<void(const Json &)> find = [&](const Json &node) {
            if (!m_imdbId.isEmpty())
                return;
            if (node.is_object()) {
                const auto type = node.find("type");
                const auto id = node.contains("imdbId") ? node.find("imdbId") : node.find("imdb_id");
                // An id that is null or a number does not match, and the walk goes on into the
                // node's children.
                if (type != node.end() && id != node.end() && type->is_string() && id->is_string()
                    && type->get<std::string>() == "movie") {
                    m_type = QStringLiteral("movie");
                    m_imdbId = QString::fromStdString(id->get<std::string>());
                    return;
                }
            }
            // Iterating a plain value would yield the value itself and recurse without end, so
            // only arrays and objects are entered.
            if (node.is_structured())
                for (const Json &child : node)
                    find(child);
        };
        find(home);
        QVERIFY(!m_imdbId.isEmpty());
    }

    void titleLoadsAndCommentsPage()
    {
        auto state = openPage();
        QVERIFY(state->hasContent());
        QVERIFY(!state->name().isEmpty());
        QVERIFY(state->isMovie());
        QVERIFY(state->posterUrl().startsWith(m_service->baseUrl()));
    }

    void commentAndAnswerReachTheService()
    {
        auto state = openPage();
        // The milliseconds make the text differ between runs, so the row found below is this
        // comment and not an older one.
        const QString text = QStringLiteral("نظر آزمایشی %1").arg(QDateTime::currentMSecsSinceEpoch());
        QSignalSpy sent(state.get(), &MovieDetailsPageState::commentSent);
        QVERIFY(QCoro::waitFor(
            state->runSendComment(QStringLiteral("  ") + text + QStringLiteral("\n"), true, std::nullopt)));
        QCOMPARE(sent.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!state->commentsLoading(), 10000);

        // The reloaded first page holds the new comment, covered.
        MovieCommentsModel *comments = state->comments();
        int row = -1;
        for (int i = 0; i < comments->rowCount(); ++i)
            if (comments->data(comments->index(i), MovieCommentsModel::TextRole).toString() == text)
                row = i;
        QVERIFY2(row >= 0, "the sent comment is not on the first page");
        QVERIFY(comments->data(comments->index(row), MovieCommentsModel::IsSpoilerRole).toBool());
        // The answer reloads the list and may move the comment to another row, so the second
        // search goes by id and not by row number.
        const QVariant id = comments->data(comments->index(row), MovieCommentsModel::CommentIdRole);
        QVERIFY(!id.isNull());

        // An answer to it appears in its answers, named after the author.
        QVERIFY(QCoro::waitFor(state->runSendComment(QStringLiteral("پاسخ"), false, id.toString())));
        QTRY_VERIFY_WITH_TIMEOUT(!state->commentsLoading(), 10000);
        bool found = false;
        for (int i = 0; i < comments->rowCount(); ++i) {
            const QModelIndex at = comments->index(i);
            if (comments->data(at, MovieCommentsModel::CommentIdRole) != id)
                continue;
            const QVariantList answers = comments->data(at, MovieCommentsModel::RepliesRole).toList();
            for (const QVariant &answer : answers)
                found = found
                    || answer.toMap().value(QStringLiteral("text")).toString() == QStringLiteral("پاسخ");
            QCOMPARE(comments->data(at, MovieCommentsModel::HasRepliesRole).toBool(), true);
        }
        QVERIFY(found);
    }

    void ratingAndFavouriteAreKept()
    {
        auto state = openPage();
        // The service may hold either value at the start, so the checks compare with the opposite
        // of what was read.
        const bool liked = state->like();
        state->toggleFavorite();
        QCOMPARE(state->like(), !liked);

        QCoro::waitFor(state->runSubmitRating(8));
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 10000);
        QCOMPARE(state->userRate(), 8);

        // A fresh page shows both from the service.
        auto again = openPage();
        QCOMPARE(again->userRate(), 8);
        QCOMPARE(again->like(), !liked);
        again->toggleFavorite(); // leaves the title as it was
        // Gives the request time to leave before the page is destroyed at the end of the scope.
        QTest::qWait(200);
    }
};

QTEST_MAIN(TestDetailsService)
#include "test_details_service.moc"
