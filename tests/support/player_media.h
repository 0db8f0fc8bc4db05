#pragma once
// Tiny video files made with ffmpeg for the player tests.
#include <QString>

namespace PlayerMedia {
// A colourful test picture with a silent audio track, `seconds` long; with
// `withSubtitles` a soft subtitle track (Persian, not flagged default) is
// muxed in. Returns the path, or an empty string when ffmpeg failed.
QString makeClip(const QString &dir, const QString &name, bool withSubtitles, int seconds = 3);
// A black picture (the subtitles are its only light pixels) with a
// subtitle track of the given SRT text.
QString makeClipWithCues(const QString &dir, const QString &name, const QByteArray &srt, int seconds = 3);
} // namespace PlayerMedia
