// Time from opening a local file to its first picture on screen, beside the
// engine alone drawing into a plain window until its first picture is on
// screen (the anchor), and the engine decoding one frame to nowhere
// (vo=null ao=null frames=1) in this process and in the mpv program.
// All three read the same 1280x720 clip with an audio track and no sound
// device, so the audio path costs each of them alike. Then the time to the
// first picture of a stream: the stand-in service's sample video over
// loopback, with the page's cache settings.
#include "bench_support.h"
#include "core/json/json.h"
#include "core/player/mpv_software_view.h"
#include "core/player/player_skip.h"
#include "core/widgets/scene_graph_backend.h"
#include "features/main/presentation/video_player/video_player_state.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <httplib.h>
#include <mpv/render.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kRuns = 7;

bool makeClip(const QString &out)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=1280x720:rate=25:duration=10"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=10"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"), out });
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

bool lit(const QImage &image)
{
    if (image.isNull())
        return false;
    return qGray(image.pixel(image.width() / 2, image.height() / 2)) > 40
        || qGray(image.pixel(image.width() / 4, image.height() / 4)) > 40;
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
            if (d.value("resolution", "") == "854x480" && d.contains("downloadUrl")
                && d["downloadUrl"].is_string())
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
            ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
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
    const char *cmd[] = { "loadfile", path.constData(), nullptr };
    QElapsedTimer timer;
    timer.start();
    mpv_command(mpv, cmd);
    double ms = -1;
    for (;;) {
        const mpv_event *event = mpv_wait_event(mpv, 20);
        if (event->event_id == MPV_EVENT_END_FILE) {
            ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            break;
        }
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_SHUTDOWN)
            break;
    }
    mpv_terminate_destroy(mpv);
    return ms;
}

// The engine alone drawing into a window: a core with the software render
// API, each frame it hands over drawn into a plain raster window, the clock
// stopped when a lit picture has been painted into the window (as for the
// player's figure), nothing else around it.
class AnchorWindow : public QRasterWindow {
public:
    QImage frame; // the engine's last picture
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), frame);
        painter.end();
        if (painted)
            painted();
    }
};

double libmpvWindowFirstFrameMs(const QString &file)
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return -1;
    mpv_set_option_string(mpv, "vo", "libmpv");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "hwdec", "no");
    mpv_set_option_string(mpv, "video-timing-offset", "0");
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return -1;
    }
    mpv_render_param create[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    mpv_render_context *ctx = nullptr;
    if (mpv_render_context_create(&ctx, mpv, create) < 0) {
        mpv_terminate_destroy(mpv);
        return -1;
    }
    AnchorWindow window;
    window.resize(1280, 720);
    window.show();
    QImage buffer(1280, 720, QImage::Format_RGB32); // rows 5120 bytes: 64-byte aligned
    double ms = -1;
    QElapsedTimer timer;
    QEventLoop loop;
    window.painted = [&] {
        if (ms < 0 && lit(window.frame)) {
            ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    };
    struct Updates : QObject {
        std::function<void()> onUpdate;
    } updates;
    updates.onUpdate = [&] {
        if (!(mpv_render_context_update(ctx) & MPV_RENDER_UPDATE_FRAME))
            return;
        int size[2] = { buffer.width(), buffer.height() };
        size_t stride = size_t(buffer.bytesPerLine());
        int block = 0;
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_SW_SIZE, size },
            { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgra") },
            { MPV_RENDER_PARAM_SW_STRIDE, &stride },
            { MPV_RENDER_PARAM_SW_POINTER, buffer.bits() },
            { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (mpv_render_context_render(ctx, params) >= 0) {
            window.frame = buffer;
            window.update();
        }
    };
    mpv_render_context_set_update_callback(
        ctx,
        [](void *self) {
            auto *u = static_cast<Updates *>(self);
            QMetaObject::invokeMethod(
                u, [u] { u->onUpdate(); }, Qt::QueuedConnection);
        },
        &updates);
    QCoreApplication::processEvents();
    const QByteArray path = file.toUtf8();
    const char *cmd[] = { "loadfile", path.constData(), nullptr };
    timer.start();
    mpv_command(mpv, cmd);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    mpv_render_context_set_update_callback(ctx, nullptr, nullptr);
    mpv_render_context_free(ctx);
    mpv_terminate_destroy(mpv);
    QCoreApplication::removePostedEvents(&updates); // calls for a context that is gone
    return ms;
}

double mpvProgramMs(const QString &program, const QString &file)
{
    QProcess mpv;
    QElapsedTimer timer;
    timer.start();
    mpv.start(program,
        { QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
            QStringLiteral("--frames=1"), QStringLiteral("--really-quiet"), file });
    if (!mpv.waitForFinished(60000) || mpv.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}
// ---- Playback cost: the player in a window of its own under Xvfb beside the
// mpv program drawing the same file into an X window of the same size.

// testsrc2 with the frame's number along the top edge (twelve stripes, lowest
// bit on the left, white for 1), so a picture tells where in the clip it is.
bool makeSizedClip(const QString &out, const QString &size, int seconds)
{
    const QString width = size.section(QLatin1Char('x'), 0, 0);
    const QString graph = QStringLiteral("testsrc2=size=%1:rate=30:duration=%2[picture];"
                                         "color=c=black:size=12x1:rate=30:duration=%2,format=gray,"
                                         "geq=lum='255*mod(floor(N/pow(2,X)),2)',"
                                         "scale=%3:40:flags=neighbor,format=yuv420p[number];"
                                         "[picture][number]overlay=0:0")
                              .arg(size)
                              .arg(seconds)
                              .arg(width);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-filter_complex"), graph, QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), out });
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// The frame number shown along the top of a picture of that clip, or -1.
int frameNumber(const QImage &image)
{
    if (image.height() < 40)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 12; ++bit) {
        const int grey = qGray(image.pixel(int((bit + 0.5) * image.width() / 12), 10));
        if (grey > 160)
            number |= 1 << bit;
        else if (grey >= 96)
            return -1;
    }
    return number;
}

// The measured player: a window of `size` filled by the software view,
// playing `file` (looped) for `seconds`. Early on it times key presses the
// way the player page handles them: Space pauses or resumes, Right skips 15
// seconds. Prints frames, drops and the key timings, then exits.
int childPlay(const QString &file, QSize size, int seconds)
{
    scene_graph::choose(QString::fromUtf8(bench::kGlProbeBin));
    QQuickWindow window;
    window.resize(size);
    MpvPlayer player;
    player.setAudioOutput(QStringLiteral("null"));
    auto *view = new MpvSoftwareView(window.contentItem());
    view->setSize(QSizeF(size));
    view->setPlayer(&player);

    struct KeyFilter : QObject {
        MpvPlayer *player = nullptr;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space) {
                player->togglePause();
            } else if (key == Qt::Key_Right) {
                if (const auto target = PlayerSkip::forwardTarget(player->position(), player->duration()))
                    player->seek(*target, player->atEnd());
            }
            return true;
        }
    } keys;
    keys.player = &player;
    window.installEventFilter(&keys);
    window.show();
    player.open(file);
    player.setEngineProperty(QStringLiteral("loop-file"), QStringLiteral("inf"));

    // One trial at a time: the key, when it went in, what ends it.
    std::vector<double> spaceMs, rightFirstMs, rightExactMs;
    QElapsedTimer clock;
    clock.start();
    qint64 sentNs = -1;
    int trialKey = 0;
    int numberBefore = -1; // the frame on screen when Right went in
    int exactNumber = -1; // the frame of the target
    bool firstSeen = false;
    const auto msSinceKey = [&] { return double(clock.nsecsElapsed() - sentNs) / 1e6; };
    QObject::connect(&player, &MpvPlayer::pausedChanged, &window, [&] {
        if (sentNs >= 0 && trialKey == Qt::Key_Space) {
            spaceMs.push_back(msSinceKey());
            sentNs = -1;
        }
    });
    // Each picture names its frame: the first one that is not playback going
    // on from where it was is the skip's effect; the target's own frame is
    // the landing.
    QObject::connect(view, &MpvSoftwareView::frameRendered, &window, [&] {
        if (sentNs < 0 || trialKey != Qt::Key_Right)
            return;
        const int n = frameNumber(view->lastFrame());
        if (n < 0)
            return;
        if (!firstSeen && (n < numberBefore || n > numberBefore + 10)) {
            firstSeen = true;
            rightFirstMs.push_back(msSinceKey());
        }
        if (n == exactNumber) {
            if (!firstSeen)
                rightFirstMs.push_back(msSinceKey());
            rightExactMs.push_back(msSinceKey());
            sentNs = -1;
            // Back near the start, unmeasured, so the next Right has room.
            QTimer::singleShot(100, &window, [&player] { player.seek(1); });
        }
    });
    const int keysInOrder[] = { Qt::Key_Space, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Space,
        Qt::Key_Right, Qt::Key_Space, Qt::Key_Space, Qt::Key_Right };
    // After Right the landing and the way back to the start take a while.
    int at = 1500;
    for (int i = 0; i < int(std::size(keysInOrder)); ++i) {
        // Spread over the frame interval: a key lands at any moment of it.
        QTimer::singleShot(at, &window, [&, key = keysInOrder[i]] {
            // One trial at a time: a key while the last one's effect is still
            // to come is left out, unless that one is lost (over 1.5 s).
            if (!player.loaded() || (sentNs >= 0 && msSinceKey() < 1500))
                return;
            if (key == Qt::Key_Right) {
                // Past the end the engine loops back instead of seeking.
                const auto target = PlayerSkip::forwardTarget(player.position(), player.duration());
                if (!target || *target + 2 > player.duration())
                    return;
                numberBefore = frameNumber(view->lastFrame());
                if (numberBefore < 0)
                    return;
                exactNumber = int(std::lround(
                    *target * player.engineProperty(QStringLiteral("container-fps")).toString().toDouble()));
                firstSeen = false;
            }
            trialKey = key;
            sentNs = clock.nsecsElapsed();
            QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        });
        at += (keysInOrder[i] == Qt::Key_Right ? 1000 : 300) + 7;
    }
    // A Space left out must not leave the measured stretch paused.
    QTimer::singleShot(at + 300, &window, [&player] {
        if (player.paused())
            player.setPaused(false);
    });
    QTimer::singleShot(seconds * 1000, &window, [&] {
        const auto count
            = [&](const char *name) { return player.engineProperty(QString::fromLatin1(name)).toInt(); };
        std::printf("frames %d unshown %d dropped %d\n", view->framesRendered(), view->framesUnshown(),
            count("frame-drop-count") + count("decoder-frame-drop-count"));
        const auto print = [](const char *name, const std::vector<double> &values) {
            std::printf("%s", name);
            for (double ms : values)
                std::printf(" %.1f", ms);
            std::printf("\n");
        };
        print("space-ms", spaceMs);
        print("right-first-ms", rightFirstMs);
        print("right-exact-ms", rightExactMs);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    const int code = QCoreApplication::exec();
    player.dispose();
    delete view;
    return code;
}

// Rounds of the player and the mpv program, alternately, on both clips.
void playbackCost(const QString &dir, int rounds)
{
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    bench::Xvfb xvfb;
    if (mpv.isEmpty() || xvfb.display().isEmpty()) {
        std::printf("playback cost: needs Xvfb and the mpv program (apt-get install mpv)\n");
        return;
    }
    const QProcessEnvironment env = bench::xvfbEnvironment(xvfb.display());
    constexpr int kWarmMs = 7000, kMeasureMs = 20000, kChildSeconds = 28;
    const QString window = QStringLiteral("1280x720");
    struct Clip {
        const char *name;
        const char *size;
    };
    for (const Clip &clip : { Clip { "1080p30", "1920x1080" }, Clip { "720p30", "1280x720" } }) {
        const QString file = dir + QStringLiteral("/") + QLatin1String(clip.name) + QStringLiteral(".mp4");
        if (!makeSizedClip(file, QLatin1String(clip.size), 30)) {
            std::printf("playback cost %s: ffmpeg could not make the clip\n", clip.name);
            continue;
        }
        std::vector<double> oursCpu, oursRss, mpvCpu, mpvRss, spaceMs, rightFirstMs, rightExactMs;
        int dropped = 0, unshown = 0, frames = 0;
        for (int r = 0; r < rounds; ++r) {
            const auto runOurs = [&] {
                const bench::MeasuredRun run = bench::runMeasured(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--child-play"), file, window, QString::number(kChildSeconds) }, env,
                    kWarmMs, kMeasureMs, true);
                if (run.cpuSeconds < 0)
                    return;
                oursCpu.push_back(run.cpuSeconds);
                oursRss.push_back(run.residentMb);
                for (const QByteArray &line : run.output.split('\n')) {
                    if (!line.startsWith("frames "))
                        continue;
                    const QList<QByteArray> w = line.split(' ');
                    if (w.size() >= 6) {
                        frames += w[1].toInt();
                        unshown += w[3].toInt();
                        dropped += w[5].toInt();
                    }
                }
                for (double v : bench::numbersAfter(run.output, "space-ms"))
                    spaceMs.push_back(v);
                for (double v : bench::numbersAfter(run.output, "right-first-ms"))
                    rightFirstMs.push_back(v);
                for (double v : bench::numbersAfter(run.output, "right-exact-ms"))
                    rightExactMs.push_back(v);
            };
            const auto runMpv = [&] {
                const bench::MeasuredRun run = bench::runMeasured(mpv,
                    { QStringLiteral("--no-config"), QStringLiteral("--vo=x11"), QStringLiteral("--hwdec=no"),
                        QStringLiteral("--ao=null"), QStringLiteral("--geometry=") + window,
                        QStringLiteral("--loop-file=inf"), QStringLiteral("--really-quiet"), file },
                    env, kWarmMs, kMeasureMs, false);
                if (run.cpuSeconds < 0)
                    return;
                mpvCpu.push_back(run.cpuSeconds);
                mpvRss.push_back(run.residentMb);
            };
            if (r % 2 == 0) {
                runOurs();
                runMpv();
            } else {
                runMpv();
                runOurs();
            }
        }
        const double ours = bench::median(oursCpu), theirs = bench::median(mpvCpu);
        std::printf("playback %s in a %s window under Xvfb, ao=null, CPU-s per %d s, median of %d rounds\n",
            clip.name, qPrintable(window), kMeasureMs / 1000, rounds);
        std::printf(
            "  player (software view)       %6.2f CPU-s  resident %6.1f MB\n", ours, bench::median(oursRss));
        std::printf(
            "  mpv --vo=x11 --hwdec=no      %6.2f CPU-s  resident %6.1f MB\n", theirs, bench::median(mpvRss));
        std::printf("  ratio %.2fx (goal <= 1.1x); resident +%.1f MB (goal <= +100 MB)\n",
            theirs > 0 ? ours / theirs : -1, bench::median(oursRss) - bench::median(mpvRss));
        std::printf("  frames drawn %d, dropped by the engine %d, replaced unshown %d (goal 0, 0)\n", frames,
            dropped, unshown);
        const auto most = [](const std::vector<double> &v) {
            return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        };
        std::printf("  key to effect (goal <= 50 ms): Space median %.1f ms max %.1f ms (%zu presses)\n",
            bench::median(spaceMs), most(spaceMs), spaceMs.size());
        std::printf("  Right, first new picture median %.1f ms max %.1f ms (goal <= 50 ms); exact picture "
                    "median %.1f ms max %.1f ms (%zu + %zu presses)\n",
            bench::median(rightFirstMs), most(rightFirstMs), bench::median(rightExactMs), most(rightExactMs),
            rightFirstMs.size(), rightExactMs.size());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--child-play") {
        QGuiApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        const QStringList size = QString::fromLatin1(argv[3]).split(QLatin1Char('x'));
        return childPlay(QString::fromLocal8Bit(argv[2]), QSize(size.value(0).toInt(), size.value(1).toInt()),
            std::atoi(argv[4]));
    }
    int rounds = 3;
    bool playbackOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (QByteArray(argv[i]) == "--playback-only") {
            playbackOnly = true;
        } else {
            std::fprintf(stderr, "usage: bench_player [--rounds N] [--playback-only]\n");
            return 64;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (playbackOnly) {
        QTemporaryDir clips;
        playbackCost(clips.path(), rounds);
        return 0;
    }

    QTemporaryDir dir;
    const QString clip = dir.path() + QStringLiteral("/clip.mp4");
    if (!dir.isValid() || !makeClip(clip)) {
        std::fprintf(stderr, "bench_player: ffmpeg could not make the clip\n");
        return 1;
    }

    std::vector<double> player, window, engine, program;
    const QString mpvProgram = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    for (int i = 0; i < kRuns; ++i) {
        player.push_back(playerFirstFrameMs(clip));
        window.push_back(libmpvWindowFirstFrameMs(clip));
        engine.push_back(engineOneFrameMs(clip));
        if (!mpvProgram.isEmpty())
            program.push_back(mpvProgramMs(mpvProgram, clip));
    }
    std::printf("open to first picture, 1280x720 H.264 + AAC, ao=null, median of %d runs\n", kRuns);
    std::printf("  player (software view, offscreen)      %8.1f ms\n", bench::median(player));
    std::printf(
        "  libmpv drawing into a raster window    %8.1f ms (anchor: picture on screen; ratio %.2fx)\n",
        bench::median(window),
        bench::median(window) > 0 ? bench::median(player) / bench::median(window) : -1);
    std::printf("  libmpv vo=null ao=null frames=1        %8.1f ms (decode only)\n", bench::median(engine));
    if (mpvProgram.isEmpty())
        std::printf("  mpv --vo=null --ao=null --frames=1     (mpv not installed)\n");
    else
        std::printf(
            "  mpv --vo=null --ao=null --frames=1     %8.1f ms (whole process)\n", bench::median(program));

    bench::Service service;
    const QString stream = service.baseUrl().isEmpty() ? QString() : sampleVideoUrl(service.baseUrl());
    if (stream.isEmpty()) {
        std::printf("stream: the stand-in service or its sample video is missing\n");
        return 0;
    }
    std::vector<double> streamed;
    streamed.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i)
        streamed.push_back(playerFirstFrameMs(stream, true));
    std::printf("open to first picture of a stream over loopback (%s), median of %d runs\n",
        qPrintable(QUrl(stream).path()), kRuns);
    std::printf("  player (software view, offscreen)      %8.1f ms\n", bench::median(streamed));

    playbackCost(dir.path(), rounds);
    return 0;
}
