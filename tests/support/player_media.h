#pragma once
// Tiny video files made with ffmpeg for the player tests.
#include <QImage>
#include <QString>

namespace PlayerMedia {
// A colourful test picture with a silent audio track, `seconds` long; with
// `withSubtitles` a soft subtitle track (Persian, not flagged default) is
// muxed in. Returns the path, or an empty string when ffmpeg failed.
QString makeClip(const QString &dir, const QString &name, bool withSubtitles, int seconds = 3);
// A black picture (the subtitles are its only light pixels) with a
// subtitle track of the given SRT text.
QString makeClipWithCues(const QString &dir, const QString &name, const QByteArray &srt, int seconds = 3);
// A clip whose every picture shows its own frame number (25 a second) as
// twelve stripes from left to right, lowest bit first, white for 1; a
// keyframe every `keyframeSeconds`, and a silent audio track.
QString makeNumberedClip(const QString &dir, const QString &name, int seconds, int keyframeSeconds);
// The frame number a picture of that clip shows, or -1 when a stripe is
// neither clearly white nor clearly black (a picture being replaced, scaled
// letterboxing aside: the picture must fill `image`).
int numberShown(const QImage &image);
} // namespace PlayerMedia
