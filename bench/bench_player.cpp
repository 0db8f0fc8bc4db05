// Time from opening a local file to its first picture on screen, beside the
// engine alone decoding one frame to nowhere (vo=null ao=null frames=1) in
// this process, and beside the mpv program doing the same when installed.
// All three read the same 1280x720 clip with an audio track and no sound
// device, so the audio path costs each of them alike. Then the time to the
// first picture of a stream: the stand-in service's sample video over
// loopback, with the page's cache settings.
#include "bench_support.h"
#include "core/json/json.h"
#include "core/player/mpv_software_view.h"
#include "features/main/presentation/video_player/video_player_state.h"

#include <QElapsedTimer>
#include <QUrl>
#include <httplib.h>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRuns = 7;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool makeClip(const QString &out)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=1280x720:rate=25:duration=10"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=10"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"), out});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

bool lit(const QImage &image)
{
    if (image.isNull())
        return false;
    return qGray(image.pixel(image.width() / 2, image.height() / 2)) > 40 ||
           qGray(image.pixel(image.width() / 4, image.height() / 4)) > 40;
}

// The address of one of the service's sample videos (the 854x480 file of
// the first movie that has one), or empty.
QString sampleVideoUrl(const QString &baseUrl)
{
    const QUrl base(baseUrl);
    httplib::Client client(base.host().toStdString(), base.port());
    const auto getJson = [&](const std::string &path) {
        const auto r = client.Get((path + "&key=orlavo2024").c_str());
        return r && r->status == 200 ? Json::parse(r->body, nullptr, false) : Json();
    };
    const Json movies = getJson("/movies?scrollIndex=1&api=1");
    if (!movies.is_object() || !movies["items"].is_array())
        return {};
    for (const Json &m : movies["items"]) {
        if (!m.contains("imdb_id") || !m["imdb_id"].is_string())
            continue;
        const Json details = getJson("/movie/" + m["imdb_id"].get<std::string>() + "?api=files");
        if (!details.is_object() || !details.contains("downloads") || !details["downloads"].is_array())
            continue;
        for (const Json &d : details["downloads"]) {
            if (d.value("resolution", "") == "854x480" && d.contains("downloadUrl") && d["downloadUrl"].is_string())
                return QString::fromStdString(d["downloadUrl"].get<std::string>());
        }
    }
    return {};
}

// Our player: the software view in an offscreen window. With `pageSettings`
// the page's five cache properties are set right after the open, as the
// player page does.
double playerFirstFrameMs(const QString &file, bool pageSettings = false)
{
    QQuickWindow window;
    window.resize(1280, 720);
    MpvPlayer player;
    player.setAudioOutput(QStringLiteral("null"));
    auto *view = new MpvSoftwareView(window.contentItem());
    view->setSize(QSizeF(1280, 720));
    view->setPlayer(&player);
    window.show();
    // The core and its render context exist before the clock starts.
    QElapsedTimer wait;
    wait.start();
    while (!player.renderReady() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    QElapsedTimer timer;
    timer.start();
    player.open(file);
    if (pageSettings) {
        for (const auto &[name, value] : VideoPlayerState::engineProperties())
            player.setEngineProperty(name, value);
    }
    double ms = -1;
    QEventLoop loop;
    QObject::connect(view, &MpvSoftwareView::frameRendered, &loop, [&] {
        if (ms < 0 && player.loaded() && lit(view->lastFrame())) {
            ms = timer.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    player.dispose();
    delete view;
    return ms;
}

// The engine alone: one frame decoded to a null output.
double engineOneFrameMs(const QString &file)
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return -1;
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "frames", "1");
    mpv_set_option_string(mpv, "hwdec", "no");
    mpv_initialize(mpv);
    const QByteArray path = file.toUtf8();
    const char *cmd[] = {"loadfile", path.constData(), nullptr};
    QElapsedTimer timer;
    timer.start();
    mpv_command(mpv, cmd);
    double ms = -1;
    for (;;) {
        const mpv_event *event = mpv_wait_event(mpv, 20);
        if (event->event_id == MPV_EVENT_END_FILE) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_SHUTDOWN)
            break;
    }
    mpv_terminate_destroy(mpv);
    return ms;
}

double mpvProgramMs(const QString &program, const QString &file)
{
    QProcess mpv;
    QElapsedTimer timer;
    timer.start();
    mpv.start(program, {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                        QStringLiteral("--frames=1"), QStringLiteral("--really-quiet"), file});
    if (!mpv.waitForFinished(60000) || mpv.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTemporaryDir dir;
    const QString clip = dir.path() + QStringLiteral("/clip.mp4");
    if (!dir.isValid() || !makeClip(clip)) {
        std::fprintf(stderr, "bench_player: ffmpeg could not make the clip\n");
        return 1;
    }

    std::vector<double> player, engine, program;
    const QString mpvProgram = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    for (int i = 0; i < kRuns; ++i) {
        player.push_back(playerFirstFrameMs(clip));
        engine.push_back(engineOneFrameMs(clip));
        if (!mpvProgram.isEmpty())
            program.push_back(mpvProgramMs(mpvProgram, clip));
    }
    std::printf("open to first picture, 1280x720 H.264 + AAC, ao=null, median of %d runs\n", kRuns);
    std::printf("  player (software view, offscreen)      %8.1f ms\n", median(player));
    std::printf("  libmpv vo=null ao=null frames=1        %8.1f ms\n", median(engine));
    if (mpvProgram.isEmpty())
        std::printf("  mpv --vo=null --ao=null --frames=1     (mpv not installed)\n");
    else
        std::printf("  mpv --vo=null --ao=null --frames=1     %8.1f ms (whole process)\n", median(program));

    bench::Service service;
    const QString stream = service.baseUrl().isEmpty() ? QString() : sampleVideoUrl(service.baseUrl());
    if (stream.isEmpty()) {
        std::printf("stream: the stand-in service or its sample video is missing\n");
        return 0;
    }
    std::vector<double> streamed;
    for (int i = 0; i < kRuns; ++i)
        streamed.push_back(playerFirstFrameMs(stream, true));
    std::printf("open to first picture of a stream over loopback (%s), median of %d runs\n",
                qPrintable(QUrl(stream).path()), kRuns);
    std::printf("  player (software view, offscreen)      %8.1f ms\n", median(streamed));
    return 0;
}
