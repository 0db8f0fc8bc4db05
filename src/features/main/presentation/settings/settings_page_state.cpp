/*
 * Presents the saved preferences to the settings page and writes the viewer's changes back.
 * Getters read AppSettings::current() on every call, so no setting is cached here; m_inputError is
 * the text shown for a refused entry. Setters skip a value equal to the current one, and the
 * others go through store(), which saves, applies and signals. Typed numbers are first turned into
 * Latin digits and checked against a range, while choices from lists travel as indexes into
 * speeds() and languageLists().
 */
#include "features/main/presentation/settings/settings_page_state.h"

#include "config/settings.h"
#include "core/local_storage/app_paths.h"
#include "core/utils/crash_reporter.h"
#include "core/utils/download_manager.h"
#include "core/utils/persian_date.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {
const AppSettings &now()
{
    return AppSettings::current();
}

// The text form in which store() is given switches.
QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Digits as the viewer may type them (Persian, Arabic-Indic) read as Latin ones.
QString latinDigits(const QString &text)
{
    // Needed because QString::toInt() reads numbers in the C locale. U+06F5 minus 0x06F0 is 5,
    // which gives '5'; U+0665 gives the same through the second range. Other characters stay, so
    // the later number check refuses them.
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            c = QChar(u'0' + (c.unicode() - 0x06F0));
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    return out;
}

// The Persian name of a language code in the preferred lists.
QString languageName(const QString &code)
{
    if (code == QLatin1String("fa"))
        return QStringLiteral("فارسی");
    if (code == QLatin1String("en"))
        return QStringLiteral("انگلیسی");
    // A code without a name here is shown as it is.
    return code;
}
} // namespace

SettingsPageState::SettingsPageState(QObject *parent)
    : SettingsPageState(defaultBackend(), parent)
{
}

SettingsPageState::SettingsPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
}

// speedIndex(), setSpeedIndex() and speedChoices() all count by this order, so a speed added here
// appears in each of them at the same position.
QList<double> SettingsPageState::speeds()
{
    return { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };
}

// Each entry is written just as the stored list reads when joined with commas, without spaces;
// languageIndex() compares the two as text.
QStringList SettingsPageState::languageLists()
{
    return { QStringLiteral("fa"), QStringLiteral("fa,en"), QStringLiteral("en,fa") };
}

// Returns true only after a successful save. A key fixed by the command line or environment is
// refused without an input error, as overrideNote() has the explanation for it.
bool SettingsPageState::store(const QString &key, const QString &value)
{
    if (isOverridden(key))
        return false;
    QString error;
    // A backend without a save function counts as a refusal, so it ends in the same message.
    if (!m_backend.save || !m_backend.save(key, value, &error)) {
        qWarning().noquote() << "preferences:" << key << "not saved:" << error;
        setInputError(QStringLiteral("این مقدار پذیرفته نشد."));
        return false;
    }
    // An earlier refusal's message goes away with the next value that is accepted.
    setInputError(QString());
    // Applied after saving and before the signals, so listeners run once the backend has acted on
    // the key.
    if (m_backend.apply)
        m_backend.apply(key);
    emit changed();
    emit choiceChanged(key);
    return true;
}

void SettingsPageState::setInputError(const QString &error)
{
    if (error == m_inputError)
        return;
    m_inputError = error;
    emit inputErrorChanged();
}

bool SettingsPageState::hardwareDecoding() const
{
    // Every value but "no" counts as on.
    return now().hardwareDecoding != QLatin1String("no");
}
void SettingsPageState::setHardwareDecoding(bool on)
{
    // Compares on and off, not the stored text, so switching on something already on keeps a mode
    // other than "auto-safe".
    if (on != hardwareDecoding())
        store(QStringLiteral("hardwareDecoding"), on ? QStringLiteral("auto-safe") : QStringLiteral("no"));
}

bool SettingsPageState::autoplayNextEpisode() const
{
    return now().autoplayNextEpisode;
}
void SettingsPageState::setAutoplayNextEpisode(bool on)
{
    if (on != autoplayNextEpisode())
        store(QStringLiteral("autoplayNextEpisode"), onOff(on));
}

bool SettingsPageState::rememberPosition() const
{
    return now().rememberPosition;
}
void SettingsPageState::setRememberPosition(bool on)
{
    if (on != rememberPosition())
        store(QStringLiteral("rememberPosition"), onOff(on));
}

// Finds the listed speed nearest to the stored one, which need not be in the list. 1.1 is 0.1 from
// 1.0 and 0.15 from 1.25, so it gives index 2. The strict comparison settles a tie on the lower
// index: 1.75 gives 4, for 1.5.
int SettingsPageState::speedIndex() const
{
    const QList<double> list = speeds();
    int best = 0;
    for (int i = 1; i < list.size(); ++i) {
        if (std::abs(list[i] - now().playbackSpeed) < std::abs(list[best] - now().playbackSpeed))
            best = i;
    }
    return best;
}
void SettingsPageState::setSpeedIndex(int index)
{
    // An index outside the list is ignored, so at() below is not reached with it.
    if (index >= 0 && index < speeds().size() && index != speedIndex())
        store(QStringLiteral("playbackSpeed"), QString::number(speeds().at(index)));
}

QStringList SettingsPageState::speedChoices() const
{
    QStringList out;
    for (double speed : speeds()) {
        // An exact comparison works here because 1.0 comes straight from the list and is exactly
        // representable.
        if (speed == 1.0) {
            out << QStringLiteral("عادی");
            continue;
        }
        // "۱٫۲۵ برابر": Persian digits and decimal separator.
        QString number = PersianDate::toPersianDigits(QString::number(speed));
        number.replace(QLatin1Char('.'), QChar(0x066B));
        out << number + QStringLiteral(" برابر");
    }
    return out;
}

bool SettingsPageState::subtitlesByDefault() const
{
    return now().subtitlesByDefault;
}
void SettingsPageState::setSubtitlesByDefault(bool on)
{
    if (on != subtitlesByDefault())
        store(QStringLiteral("subtitlesByDefault"), onOff(on));
}

int SettingsPageState::languageIndex() const
{
    const QString current = now().subtitleLanguages.join(QLatin1Char(','));
    const int i = int(languageLists().indexOf(current));
    // A stored list that is not offered gives the index just past the end, 3 with the present
    // lists. languageChoices() adds a row at that very place.
    return i >= 0 ? i : int(languageLists().size());
}
void SettingsPageState::setLanguageIndex(int index)
{
    // The added row for an unlisted choice lies outside this range: it can be shown as current but
    // not picked.
    if (index >= 0 && index < languageLists().size() && index != languageIndex())
        store(QStringLiteral("subtitleLanguages"), languageLists().at(index));
}

QStringList SettingsPageState::languageChoices() const
{
    QStringList out;
    QStringList lists = languageLists();
    const QString current = now().subtitleLanguages.join(QLatin1Char(','));
    // Must use the same test as languageIndex(), or the index past the end would point at no row.
    // With only "en" stored, a fourth row for it appears.
    if (!lists.contains(current))
        lists << current;
    for (const QString &list : std::as_const(lists)) {
        QStringList names;
        for (const QString &code : list.split(QLatin1Char(',')))
            names << languageName(code);
        // Joined with the Persian for "then", since the order is one of preference: "fa,en" puts
        // Persian first.
        out << names.join(QStringLiteral("، سپس "));
    }
    return out;
}

int SettingsPageState::subtitleSize() const
{
    return now().subtitleSize;
}
void SettingsPageState::setSubtitleSize(int size)
{
    // No range check here; a size the backend doesn't save ends in store()'s input error.
    if (size != subtitleSize())
        store(QStringLiteral("subtitleSize"), QString::number(size));
}

bool SettingsPageState::subtitleYellow() const
{
    // Any colour other than yellow reads as not yellow, and setting false then leaves it as it is.
    return now().subtitleColour == QLatin1String("yellow");
}
void SettingsPageState::setSubtitleYellow(bool yellow)
{
    if (yellow != subtitleYellow())
        store(QStringLiteral("subtitleColour"), yellow ? QStringLiteral("yellow") : QStringLiteral("white"));
}

bool SettingsPageState::subtitleBox() const
{
    return now().subtitleBox;
}
void SettingsPageState::setSubtitleBox(bool on)
{
    if (on != subtitleBox())
        store(QStringLiteral("subtitleBox"), onOff(on));
}

int SettingsPageState::subtitlePixelSize() const
{
    static const int sizes[] = { 16, 22, 30 };
    // Sizes 0, 1 and 2 give 16, 22 and 30 pixels. Bounding keeps the index inside the array: -1
    // reads as 0 and 5 as 2.
    return sizes[qBound(0, subtitleSize(), 2)];
}

bool SettingsPageState::audioOriginalFirst() const
{
    return now().audioOriginalFirst;
}
void SettingsPageState::setAudioOriginalFirst(bool on)
{
    if (on != audioOriginalFirst())
        store(QStringLiteral("audioOriginalFirst"), onOff(on));
}

QString SettingsPageState::downloadFolder() const
{
    // An empty stored folder means the default one, which is looked up at each call instead of
    // being saved.
    return downloadFolderIsDefault() ? DownloadManager::defaultDirectory() : now().downloadFolder;
}
bool SettingsPageState::downloadFolderIsDefault() const
{
    return now().downloadFolder.isEmpty();
}

void SettingsPageState::chooseDownloadFolder(const QUrl &folder)
{
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return;
    // Cleaning drops a trailing slash and doubled separators, so the same folder spelt another way
    // compares equal below and isn't saved again.
    const QString path = QDir::cleanPath(folder.toLocalFile());
    if (path != now().downloadFolder)
        store(QStringLiteral("downloadFolder"), path);
}
void SettingsPageState::resetDownloadFolder()
{
    // Storing an empty path is what brings back the default in downloadFolder().
    if (!downloadFolderIsDefault())
        store(QStringLiteral("downloadFolder"), QString());
}

int SettingsPageState::downloadRateLimitKBps() const
{
    return now().downloadRateLimitKBps;
}
// Returns true when the field's value holds, whether it was just saved or was already set, and
// false when it was refused.
bool SettingsPageState::setDownloadRateLimitText(const QString &kbps)
{
    // An empty field is no cap.
    const QString text = latinDigits(kbps.trimmed());
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt() fails on an empty text, so that case is let through first. Otherwise whole numbers
    // from 0 to 1000000 pass.
    if (!text.isEmpty() && (!ok || n < 0 || n > 1000000)) {
        setInputError(QStringLiteral("سقف سرعت را با عدد و به کیلوبایت بر ثانیه بنویسید؛ صفر یعنی "
                                     "بی‌سقف."));
        return false;
    }
    // An unchanged value isn't saved, but it still clears an old error: after a bad entry, typing
    // the current 500 again removes the message. An empty field equals a stored 0.
    if (text.isEmpty() ? downloadRateLimitKBps() == 0 : text == QString::number(downloadRateLimitKBps())) {
        setInputError(QString());
        return true;
    }
    return store(QStringLiteral("downloadRateLimitKBps"), text.isEmpty() ? QStringLiteral("0") : text);
}

int SettingsPageState::downloadWindowStartHour() const
{
    return now().downloadWindowStartHour;
}
void SettingsPageState::setDownloadWindowStartHour(int hour)
{
    // The hour's range isn't checked here or in the end-hour setter; a refused save shows as an
    // input error.
    if (hour != downloadWindowStartHour())
        store(QStringLiteral("downloadWindowStartHour"), QString::number(hour));
}
int SettingsPageState::downloadWindowEndHour() const
{
    return now().downloadWindowEndHour;
}
void SettingsPageState::setDownloadWindowEndHour(int hour)
{
    if (hour != downloadWindowEndHour())
        store(QStringLiteral("downloadWindowEndHour"), QString::number(hour));
}

QString SettingsPageState::proxyMode() const
{
    return now().proxyMode;
}
void SettingsPageState::setProxyMode(const QString &mode)
{
    if (mode != proxyMode())
        store(QStringLiteral("proxyMode"), mode);
}
QString SettingsPageState::proxyHost() const
{
    return now().proxyHost;
}
int SettingsPageState::proxyPort() const
{
    return now().proxyPort;
}

bool SettingsPageState::setManualProxy(const QString &host, const QString &port)
{
    // Both keys are checked before either is stored, because with one of them overridden the other
    // would be saved without its partner.
    if (isOverridden(QStringLiteral("proxyHost")) || isOverridden(QStringLiteral("proxyPort")))
        return false;
    const QString h = host.trimmed();
    const QString p = latinDigits(port.trimmed());
    bool ok = false;
    const int n = p.toInt(&ok);
    // Ports run from 1 to 65535. An empty port fails through ok.
    if (h.isEmpty() || !ok || n <= 0 || n > 65535) {
        setInputError(QStringLiteral("نشانی پراکسی و درگاهی از ۱ تا ۶۵۵۳۵ بنویسید."));
        return false;
    }
    // The port is compared as a number, so "08080" counts as an unchanged 8080.
    if (h == proxyHost() && n == proxyPort()) {
        setInputError(QString());
        return true;
    }
    // The host goes first, and the port is not tried if the host is refused.
    return store(QStringLiteral("proxyHost"), h) && store(QStringLiteral("proxyPort"), p);
}

int SettingsPageState::requestTimeoutSeconds() const
{
    // Rounds up to whole seconds: 1500 ms gives 2499 / 1000, so 2, while 30000 ms gives 30. A
    // short positive time-out therefore never shows as 0.
    return (now().requestTimeoutMs + 999) / 1000;
}
bool SettingsPageState::setRequestTimeoutText(const QString &seconds)
{
    const QString text = latinDigits(seconds.trimmed());
    bool ok = false;
    const int n = text.toInt(&ok);
    // Unlike the speed limit, an empty field is refused here, since toInt() fails on it and there
    // is no value for "none".
    if (!ok || n < 1 || n > 600) {
        setInputError(QStringLiteral("زمان انتظار را از ۱ تا ۶۰۰ ثانیه بنویسید."));
        return false;
    }
    // Compared in the rounded seconds the viewer sees, so entering 2 over a stored 1500 ms saves
    // nothing.
    if (n == requestTimeoutSeconds()) {
        setInputError(QString());
        return true;
    }
    // Stored in milliseconds; the upper limit of 600 gives 600000, well within an int.
    return store(QStringLiteral("requestTimeoutMs"), QString::number(n * 1000));
}

QString SettingsPageState::overrideNote(const QString &key) const
{
    const QString by = now().overriddenBy(key);
    if (by == QLatin1String("commandLine"))
        return QStringLiteral("این مقدار از خط فرمان آمده است و در این اجرا تغییر "
                              "نمی‌کند.");
    if (by == QLatin1String("environment"))
        return QStringLiteral("این مقدار از متغیر محیطی آمده است و در این اجرا تغییر "
                              "نمی‌کند.");
    // Any other source, or none, has no note. isOverridden() goes by the source being non-empty,
    // not by this text.
    return {};
}

bool SettingsPageState::isOverridden(const QString &key) const
{
    return !now().overriddenBy(key).isEmpty();
}

QString SettingsPageState::hourText(int hour) const
{
    // A negative hour stands for no particular hour and reads as "every hour".
    if (hour < 0)
        return QStringLiteral("هر ساعت");
    // Padded to two digits before the conversion: 7 becomes "07:00", then takes Persian digits.
    return PersianDate::toPersianDigits(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
}

QString SettingsPageState::version() const
{
    // QStringLiteral needs a string literal, so the macro has to expand to quoted text at compile
    // time.
    return QStringLiteral(ORLAVO_VERSION);
}

QVariantList SettingsPageState::licences() const
{
    const auto row = [](const QString &title, const QString &text) {
        return QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("text"), text } };
    };
    return {
        row(QStringLiteral("قلم وزیرمتن ۳۳٫۰٫۳"),
            QStringLiteral("Vazirmatn, © 2015 The Vazirmatn Project Authors — SIL Open Font License 1.1")),
        row(QStringLiteral("نمادهای Tabler ۳٫۵۷٫۰"),
            QStringLiteral("Tabler Icons, © 2020-2026 Paweł Kuna — MIT License")),
        row(QStringLiteral("نشان و تصویرهای برنامه"), QStringLiteral("Orlavo — drawn for this program")),
    };
}

QVariantList SettingsPageState::folders() const
{
    const auto row = [](const QString &title, const QString &path) {
        return QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("path"), path } };
    };
    // Falls back to the default path when the settings name no file. The row below shows the
    // directory that holds the file, as a folder is what openFolder() opens.
    const QString config = now().configFile.isEmpty() ? AppSettings::defaultConfigFile() : now().configFile;
    return {
        row(QStringLiteral("تنظیمات"), QFileInfo(config).absolutePath()),
        row(QStringLiteral("داده‌های برنامه"), AppPaths::stateDirectory()),
        row(QStringLiteral("دانلودها"), downloadFolder()),
        row(QStringLiteral("گزارش خطاها"), CrashReporter::defaultReportDir()),
    };
}

void SettingsPageState::openFolder(const QString &path)
{
    // Checked before mkpath(), so no folder is made when there is nothing to open it with.
    if (path.isEmpty() || !m_backend.openFolder)
        return;
    // A folder not made yet opens once it exists.
    QDir().mkpath(path);
    m_backend.openFolder(QUrl::fromLocalFile(path));
}
