/*
 * Turns the engine's track maps into decisions and texts: the track a file starts with, menu
 * entries, speed steps and the subtitle style. The functions keep no state between calls apart
 * from constant tables; what was remembered comes in as arguments, and pickOf makes such a pick
 * from a live track. Languages are compared in the form normalLanguage gives and titles in the
 * form titleOf gives, so a pick from one episode can match in another. Id 0 means no track, which
 * lets a search fail with 0 and its caller go on to the next rule.
 */
#include "core/player/player_tracks.h"

#include "core/utils/persian_date.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace PlayerTracks {

namespace {
    struct Language {
        const char *code;
        const char *others; // its three-letter codes, space-separated
        const char *name;
    };

    // The languages a Persian viewer meets most; others show their code.
    const Language kLanguages[] = {
        { "fa", "fas per", "فارسی" },
        { "en", "eng", "انگلیسی" },
        { "ar", "ara", "عربی" },
        { "fr", "fra fre", "فرانسوی" },
        { "de", "deu ger", "آلمانی" },
        { "es", "spa", "اسپانیایی" },
        { "it", "ita", "ایتالیایی" },
        { "tr", "tur", "ترکی" },
        { "ru", "rus", "روسی" },
        { "ja", "jpn", "ژاپنی" },
        { "ko", "kor", "کره‌ای" },
        { "zh", "zho chi", "چینی" },
        { "hi", "hin", "هندی" },
        { "pt", "por", "پرتغالی" },
    };

    // Built on the first call. "fa", "fas" and "per" lead to the same entry; the values point into
    // kLanguages, which lives as long as the program.
    const QHash<QString, const Language *> &byCode()
    {
        static const QHash<QString, const Language *> table = [] {
            QHash<QString, const Language *> t;
            for (const Language &l : kLanguages) {
                t.insert(QString::fromLatin1(l.code), &l);
                for (const QString &other : QString::fromLatin1(l.others).split(QLatin1Char(' ')))
                    t.insert(other, &l);
            }
            return t;
        }();
        return table;
    }

    QVariantMap mapAt(const QVariant &track)
    {
        return track.toMap();
    }

    int idOf(const QVariantMap &t)
    {
        return t.value(QStringLiteral("id")).toInt();
    }

    QString langOf(const QVariantMap &t)
    {
        return normalLanguage(t.value(QStringLiteral("lang")).toString());
    }

    // With the external file /tmp/x1.srt a title of "x1.srt" counts as none, so neither the menu
    // nor a remembered pick carries the temporary name.
    QString titleOf(const QVariantMap &t)
    {
        // A file added without a title is titled by its (temporary) file name.
        const QString title = t.value(QStringLiteral("title")).toString();
        const QString file = t.value(QStringLiteral("external-filename")).toString();
        if (!file.isEmpty() && title == file.section(QLatin1Char('/'), -1))
            return QString();
        return title;
    }

    bool flagged(const QVariantMap &t, const char *key)
    {
        return t.value(QString::fromLatin1(key)).toBool();
    }

    // The remembered track in this file: the same separate file (by its
    // address), else the same language and title, else the same language
    // (another episode may name its tracks differently), each time a track
    // of the same kind (separate file or the media's own) first.
    int findRemembered(const QVariantList &tracks, const ResumeStore::TrackPick &pick)
    {
        const QString lang = normalLanguage(pick.language);
        // Gives the first match in list order. mpv numbers its tracks from 1, so 0 is free to mean
        // no match.
        const auto first = [&tracks](const auto &matches) {
            for (const QVariant &v : tracks) {
                const QVariantMap t = mapAt(v);
                if (matches(t))
                    return idOf(t);
            }
            return 0;
        };
        const auto sameKind
            = [&pick](const QVariantMap &t) { return flagged(t, "external") == pick.external; };
        const auto sameNames
            = [&](const QVariantMap &t) { return langOf(t) == lang && titleOf(t) == pick.title; };
        const auto sameLanguage = [&](const QVariantMap &t) { return langOf(t) == lang; };
        if (pick.external && !pick.address.isEmpty()) {
            if (const int id = first([&pick](const QVariantMap &t) {
                    return flagged(t, "external")
                        && t.value(QStringLiteral("address")).toString() == pick.address;
                }))
                return id;
        }
        // For a pick "en" titled "SDH" from the media's own tracks, an own track with both wins,
        // then a separate file with both, then an own "en" track with another title.
        if (const int id = first([&](const QVariantMap &t) { return sameKind(t) && sameNames(t); }))
            return id;
        if (const int id = first(sameNames))
            return id;
        // From here the language alone decides; an empty one would match whichever track has no
        // language tag.
        if (lang.isEmpty())
            return 0;
        if (const int id = first([&](const QVariantMap &t) { return sameKind(t) && sameLanguage(t); }))
            return id;
        return first(sameLanguage);
    }

    int firstFlaggedDefault(const QVariantList &tracks)
    {
        for (const QVariant &v : tracks) {
            const QVariantMap t = mapAt(v);
            if (flagged(t, "default"))
                return idOf(t);
        }
        return 0;
    }

    QString numbered(const QString &word, int n)
    {
        return word + QLatin1Char(' ') + PersianDate::persianNumber(n);
    }

    // The position shows only for a track with neither language nor title. It counts the named
    // tracks too, so a nameless third track is numbered 3.
    QString trackLabel(const QVariantMap &t, const QString &word, int position)
    {
        const QString name = languageName(langOf(t));
        const QString title = titleOf(t);
        QString label;
        if (name.isEmpty())
            label = title.isEmpty() ? numbered(word, position) : title;
        else if (title.isEmpty() || title == name)
            label = name;
        else
            label = name + QStringLiteral(" - ") + title;
        if (flagged(t, "external"))
            label += QStringLiteral(" (فایل جدا)");
        return label;
    }

    QVariantList menuOf(const QVariantList &tracks, int selected, const QString &word)
    {
        QVariantList menu;
        int position = 0;
        for (const QVariant &v : tracks) {
            const QVariantMap t = mapAt(v);
            const int id = idOf(t);
            menu.append(QVariantMap { { QStringLiteral("id"), id },
                { QStringLiteral("label"), trackLabel(t, word, ++position) },
                { QStringLiteral("selected"), id == selected } });
        }
        return menu;
    }
} // namespace

// "PER" is lowered to match the table's keys and gives "fa"; "pt_BR" loses its region and gives
// "pt". "und", the ISO code for an undetermined language, counts as none.
QString normalLanguage(const QString &code)
{
    QString c = code.trimmed().toLower();
    c = c.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (c.isEmpty() || c == QLatin1String("und"))
        return QString();
    if (const auto it = byCode().constFind(c); it != byCode().constEnd())
        return QString::fromLatin1((*it)->code);
    return c;
}

QString languageFromAddress(const QString &address)
{
    const QString path = address.contains(QLatin1String("://")) ? QUrl(address).path() : address;
    const QStringList parts = path.section(QLatin1Char('/'), -1).split(QLatin1Char('.'));
    if (parts.size() < 3)
        return QString();
    // "12.en.srt" has three parts and "en" is tested; "12.srt" was turned away above. A region may
    // follow, as in "pt-BR", but "1080p" in that place does not pass.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([-_][A-Za-z]{2})?$"));
    const QString &candidate = parts.at(parts.size() - 2);
    return code.match(candidate).hasMatch() ? normalLanguage(candidate) : QString();
}

QString languageName(const QString &code)
{
    const QString c = normalLanguage(code);
    if (c.isEmpty())
        return QString();
    if (const auto it = byCode().constFind(c); it != byCode().constEnd())
        return QString::fromUtf8((*it)->name);
    return c;
}

int pickSubtitle(const QVariantList &tracks, std::optional<bool> rememberedOn,
    const std::optional<ResumeStore::TrackPick> &remembered, const QStringList &preferredLanguages,
    bool byDefault)
{
    // An empty optional does not equal false, so a file without a remembered choice goes on.
    if (tracks.isEmpty() || rememberedOn == false)
        return 0;
    if (remembered) {
        if (const int id = findRemembered(tracks, *remembered))
            return id;
    }
    // A remembered "on" passes even when byDefault is false; with nothing remembered, byDefault
    // decides.
    if (!byDefault && rememberedOn != true)
        return 0;
    // The viewer's order outranks the file's: preferences "fa", "en" with tracks en, fa choose the
    // Persian one.
    for (const QString &preferred : preferredLanguages) {
        const QString lang = normalLanguage(preferred);
        if (lang.isEmpty())
            continue;
        for (const QVariant &v : tracks) {
            const QVariantMap t = mapAt(v);
            if (langOf(t) == lang)
                return idOf(t);
        }
    }
    if (const int id = firstFlaggedDefault(tracks))
        return id;
    return idOf(mapAt(tracks.first()));
}

// Take tracks 1 (fa), 2 (en) and 3 (en, flagged default). With originalFirst false the loop
// returns 1 at once. With it true, firstOriginal becomes 2 and flaggedOriginal 3, and 3 is
// returned; without the flag it would be 2.
int pickAudio(
    const QVariantList &tracks, const std::optional<ResumeStore::TrackPick> &remembered, bool originalFirst)
{
    if (tracks.size() < 2)
        return 0;
    if (remembered) {
        if (const int id = findRemembered(tracks, *remembered))
            return id;
    }
    const QString persian = QStringLiteral("fa");
    int flaggedOriginal = 0;
    int firstOriginal = 0;
    for (const QVariant &v : tracks) {
        const QVariantMap t = mapAt(v);
        const bool dub = langOf(t) == persian;
        if (dub && !originalFirst)
            return idOf(t);
        if (!dub && !firstOriginal)
            firstOriginal = idOf(t);
        if (!dub && !flaggedOriginal && flagged(t, "default"))
            flaggedOriginal = idOf(t);
    }
    if (originalFirst && firstOriginal)
        return flaggedOriginal ? flaggedOriginal : firstOriginal;
    // Reached when the wanted sort is absent: no Persian dub, or nothing but Persian tracks when
    // the original is preferred.
    if (const int id = firstFlaggedDefault(tracks))
        return id;
    return idOf(mapAt(tracks.first()));
}

// Takes the language and title in the forms findRemembered compares. An id that is not in the list
// gives a default pick.
ResumeStore::TrackPick pickOf(const QVariantList &tracks, int id)
{
    for (const QVariant &v : tracks) {
        const QVariantMap t = mapAt(v);
        if (idOf(t) == id)
            return { langOf(t), titleOf(t), flagged(t, "external"),
                t.value(QStringLiteral("address")).toString() };
    }
    return {};
}

QVariantList subtitleMenu(const QVariantList &tracks, int selected)
{
    QVariantList menu { QVariantMap { { QStringLiteral("id"), 0 },
        { QStringLiteral("label"), QStringLiteral("خاموش") },
        { QStringLiteral("selected"), selected == 0 } } };
    menu.append(menuOf(tracks, selected, QStringLiteral("زیرنویس")));
    return menu;
}

QVariantList audioMenu(const QVariantList &tracks, int selected)
{
    return menuOf(tracks, selected, QStringLiteral("صدا"));
}

// For ids 0, 1, 2 and current 2 the index wraps by (2 + 1) % 3 to entry 0, off. An id missing from
// the menu leads to the first entry.
int nextInCycle(const QVariantList &menu, int current)
{
    if (menu.isEmpty())
        return current;
    for (qsizetype i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toMap().value(QStringLiteral("id")).toInt() == current)
            return menu.at((i + 1) % menu.size()).toMap().value(QStringLiteral("id")).toInt();
    }
    return menu.first().toMap().value(QStringLiteral("id")).toInt();
}

// Must stay in ascending order: stepSpeed takes the first larger step from the front, or the first
// smaller one from the back.
const QList<double> &speedSteps()
{
    static const QList<double> steps { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };
    return steps;
}

// Speeds between the steps work too: 1.1 goes up to 1.25 and down to 1.0. A direction of 0 counts
// as down.
double stepSpeed(double current, int direction)
{
    const QList<double> &steps = speedSteps();
    if (direction > 0) {
        for (double s : steps) {
            // The tolerance takes a speed a rounding error below a step for that step; otherwise
            // 1.2499999999 would go up to 1.25 and seem not to move.
            if (s > current + 1e-6)
                return s;
        }
        return steps.last();
    }
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (*it < current - 1e-6)
            return *it;
    }
    return steps.first();
}

// Two decimals are written first, so the trimming of zeros stops at the point: 1.5 goes "1.50",
// "1.5"; 1 goes "1.00", "1.", "1"; 10 keeps its own zero.
QString speedText(double speed)
{
    QString number = QString::number(speed, 'f', 2);
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    number.replace(QLatin1Char('.'), QChar(0x066B)); // the Persian decimal separator
    return PersianDate::toPersianDigits(number) + QChar(0x00D7);
}

// Both branches set the back colour, border size and shadow offset, so switching styles leaves
// nothing of the other behind. The box needs no border colour, as its border size is 0.
QList<QPair<QString, QString>> subtitleStyle(int size, const QString &colour, bool box)
{
    static const int sizes[] = { 32, 40, 52 };
    // The clamp keeps the index inside the array: -1 gives 32 and 5 gives 52.
    const int px = sizes[std::clamp(size, 0, 2)];
    QList<QPair<QString, QString>> style {
        { QStringLiteral("sub-font-size"), QString::number(px) },
        { QStringLiteral("sub-color"),
            colour == QLatin1String("yellow") ? QStringLiteral("#FFE600") : QStringLiteral("#FFFFFF") },
    };
    if (box) {
        // mpv reads the first two digits as alpha: hex 99 is 153 of 255, so the black is 60%
        // opaque.
        style.append({ QStringLiteral("sub-back-color"), QStringLiteral("#99000000") });
        style.append({ QStringLiteral("sub-border-size"), QStringLiteral("0") });
        style.append({ QStringLiteral("sub-shadow-offset"), QStringLiteral("4") });
    } else {
        // Without the box a dark outline keeps the text readable on a light picture.
        style.append({ QStringLiteral("sub-back-color"), QStringLiteral("#00000000") });
        style.append({ QStringLiteral("sub-border-color"), QStringLiteral("#FF000000") });
        style.append({ QStringLiteral("sub-border-size"), QStringLiteral("2") });
        style.append({ QStringLiteral("sub-shadow-offset"), QStringLiteral("0") });
    }
    return style;
}

} // namespace PlayerTracks
