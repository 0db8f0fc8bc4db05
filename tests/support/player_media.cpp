#include "player_media.h"

#include <QFile>
#include <QProcess>

namespace {
// `out` once ffmpeg has written it from `args`, else empty (and why, logged).
QString runFfmpeg(const QStringList &args, const QString &out, int timeoutMs)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(timeoutMs) || ffmpeg.exitCode() != 0) {
        qWarning("ffmpeg: %s", ffmpeg.readAllStandardError().constData());
        return {};
    }
    return out;
}

QString makeWith(const QString &dir, const QString &name, const QByteArray &srtText, int seconds, bool dark)
{
    const bool withSubtitles = !srtText.isEmpty();
    const QString out = dir + QLatin1Char('/') + name;
    QStringList args = { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        (dark ? QStringLiteral("color=c=black:size=160x90:rate=25:duration=%1")
              : QStringLiteral("testsrc=size=160x90:rate=25:duration=%1"))
            .arg(seconds),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("anullsrc=r=44100:cl=mono") };
    if (withSubtitles) {
        const QString srt = dir + QLatin1Char('/') + name + QStringLiteral(".srt");
        QFile file(srt);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(srtText);
        file.close();
        args << QStringLiteral("-i") << srt;
    }
    args << QStringLiteral("-t") << QString::number(seconds) << QStringLiteral("-map")
         << QStringLiteral("0:v") << QStringLiteral("-map") << QStringLiteral("1:a");
    if (withSubtitles)
        args << QStringLiteral("-map") << QStringLiteral("2:s") << QStringLiteral("-c:s")
             << QStringLiteral("srt") << QStringLiteral("-metadata:s:s:0") << QStringLiteral("language=per")
             << QStringLiteral("-disposition:s:0") << QStringLiteral("0");
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a")
         << QStringLiteral("aac") << out;
    return runFfmpeg(args, out, 60000);
}
} // namespace

QString PlayerMedia::makeClip(const QString &dir, const QString &name, bool withSubtitles, int seconds)
{
    return makeWith(dir, name,
        withSubtitles ? QByteArray("1\n00:00:00,000 --> 00:00:30,000\nسلام\n\n") : QByteArray(), seconds,
        false);
}

QString PlayerMedia::makeNumberedClip(
    const QString &dir, const QString &name, int seconds, int keyframeSeconds)
{
    const QString out = dir + QLatin1Char('/') + name;
    const QString picture = QStringLiteral("color=c=black:size=192x108:rate=25:duration=%1,format=gray,"
                                           "geq=lum='255*mod(floor(N/pow(2,floor(X*12/W))),2)'")
                                .arg(seconds);
    // No keyframe at a change of scene: the stripes change every frame.
    const QStringList args = { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), picture, QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=mono"),
        QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-map"), QStringLiteral("0:v"),
        QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
        QStringLiteral("-q:v"), QStringLiteral("2"), QStringLiteral("-g"),
        QString::number(keyframeSeconds * 25), QStringLiteral("-sc_threshold"), QStringLiteral("1000000000"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
        out };
    return runFfmpeg(args, out, 120000);
}

int PlayerMedia::numberShown(const QImage &image)
{
    if (image.isNull())
        return -1;
    int number = 0;
    const int y = image.height() / 2;
    for (int bit = 0; bit < 12; ++bit) {
        const int x = int((bit + 0.5) * image.width() / 12);
        const int grey = qGray(image.pixel(x, y));
        if (grey > 160)
            number |= 1 << bit;
        else if (grey >= 96)
            return -1;
    }
    return number;
}

QString PlayerMedia::makeClipWithCues(
    const QString &dir, const QString &name, const QByteArray &srt, int seconds)
{
    return makeWith(dir, name, srt, seconds, true);
}
