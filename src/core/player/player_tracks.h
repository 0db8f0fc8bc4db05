#pragma once
// Which audio and subtitle track a file starts with, how the tracks are named
// in the player's menus, the speed steps and the subtitle style, all from the
// engine's track maps ("id", "lang", "title", "default", "external"...).
#include "core/player/resume_store.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace PlayerTracks {

// "fa", "fas", "per" and "fa-IR" are one language: the two-letter code where
// one is known, else the lower-case code without its region.
QString normalLanguage(const QString &code);
// The language an address names before its extension ("…/12.en.srt" gives
// "en"); empty when it names none.
QString languageFromAddress(const QString &address);
// "فارسی", "انگلیسی"…; the code itself when unknown, empty for none.
QString languageName(const QString &code);

// The subtitle track a file starts with; 0 for none. A remembered "off" or a
// remembered track wins, then (when subtitles show by default) the first
// track in a preferred language, then the default-flagged one, then the first.
int pickSubtitle(const QVariantList &tracks, std::optional<bool> rememberedOn,
    const std::optional<ResumeStore::TrackPick> &remembered, const QStringList &preferredLanguages,
    bool byDefault);
// The audio track a file starts with; 0 leaves the engine's choice (fewer
// than two tracks). A remembered track wins, then a Persian dub or the
// original as the viewer prefers, then the default-flagged one.
int pickAudio(
    const QVariantList &tracks, const std::optional<ResumeStore::TrackPick> &remembered, bool originalFirst);
// The track with engine id `id`, as it is remembered. A separate file's
// track map may carry its service address under "address".
ResumeStore::TrackPick pickOf(const QVariantList &tracks, int id);

// Menu entries: maps with "id" (0: off), "label" and "selected". The
// subtitle menu starts with "خاموش".
QVariantList subtitleMenu(const QVariantList &tracks, int selected);
QVariantList audioMenu(const QVariantList &tracks, int selected);
// The id after `current` in the menu's order, wrapping (off is the
// subtitles' first entry).
int nextInCycle(const QVariantList &menu, int current);

// 0.5×, 0.75×, 1×, 1.25×, 1.5×, 2×.
const QList<double> &speedSteps();
// The neighbouring step up or down, staying at the ends.
double stepSpeed(double current, int direction);
// "۱٫۵×".
QString speedText(double speed);

// The engine's subtitle properties for a style: size 0 (small), 1 (usual) or
// 2 (large); colour "white" or "yellow"; a translucent box or an outline.
QList<QPair<QString, QString>> subtitleStyle(int size, const QString &colour, bool box);

} // namespace PlayerTracks
