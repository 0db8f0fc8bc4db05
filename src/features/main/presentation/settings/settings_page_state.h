#pragma once
// The preferences page, both layouts: every choice the viewer makes about
// playback, subtitles, audio, downloads and the network, saved as it is
// made, and the about section. A value the environment or the command line
// set for this run is shown, not changed, with a note saying where it came
// from.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class SettingsPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hardwareDecoding READ hardwareDecoding WRITE setHardwareDecoding NOTIFY changed)
    Q_PROPERTY(bool autoplayNextEpisode READ autoplayNextEpisode WRITE setAutoplayNextEpisode NOTIFY changed)
    Q_PROPERTY(bool rememberPosition READ rememberPosition WRITE setRememberPosition NOTIFY changed)
    // Index into speedChoices.
    Q_PROPERTY(int speedIndex READ speedIndex WRITE setSpeedIndex NOTIFY changed)
    Q_PROPERTY(QStringList speedChoices READ speedChoices CONSTANT)
    Q_PROPERTY(bool subtitlesByDefault READ subtitlesByDefault WRITE setSubtitlesByDefault NOTIFY changed)
    // Index into languageChoices; a list set in the config file that is not
    // one of them is added as its own choice.
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY changed)
    Q_PROPERTY(QStringList languageChoices READ languageChoices NOTIFY changed)
    Q_PROPERTY(int subtitleSize READ subtitleSize WRITE setSubtitleSize NOTIFY changed)
    Q_PROPERTY(bool subtitleYellow READ subtitleYellow WRITE setSubtitleYellow NOTIFY changed)
    Q_PROPERTY(bool subtitleBox READ subtitleBox WRITE setSubtitleBox NOTIFY changed)
    // The preview line's pixel size for subtitleSize.
    Q_PROPERTY(int subtitlePixelSize READ subtitlePixelSize NOTIFY changed)
    Q_PROPERTY(bool audioOriginalFirst READ audioOriginalFirst WRITE setAudioOriginalFirst NOTIFY changed)
    // The folder new downloads go to, shown even when it is the default.
    Q_PROPERTY(QString downloadFolder READ downloadFolder NOTIFY changed)
    Q_PROPERTY(bool downloadFolderIsDefault READ downloadFolderIsDefault NOTIFY changed)
    Q_PROPERTY(int downloadRateLimitKBps READ downloadRateLimitKBps NOTIFY changed)
    // -1: any hour.
    Q_PROPERTY(int downloadWindowStartHour READ downloadWindowStartHour WRITE setDownloadWindowStartHour
            NOTIFY changed)
    Q_PROPERTY(
        int downloadWindowEndHour READ downloadWindowEndHour WRITE setDownloadWindowEndHour NOTIFY changed)
    // "system", "none" or "manual".
    Q_PROPERTY(QString proxyMode READ proxyMode WRITE setProxyMode NOTIFY changed)
    Q_PROPERTY(QString proxyHost READ proxyHost NOTIFY changed)
    Q_PROPERTY(int proxyPort READ proxyPort NOTIFY changed)
    Q_PROPERTY(int requestTimeoutSeconds READ requestTimeoutSeconds NOTIFY changed)
    // Why the last typed value (rate, proxy, time-out) was not taken; "" when it was.
    Q_PROPERTY(QString inputError READ inputError NOTIFY inputErrorChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    // Maps {title, text}: the shipped fonts and icons and their licences.
    Q_PROPERTY(QVariantList licences READ licences CONSTANT)
    // Maps {title, path}: the folders the program keeps its files in.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
public:
    struct Backend {
        // Stores the choice `key` (its config-file text) and makes it
        // current; false with a reason when the value is refused.
        std::function<bool(const QString &key, const QString &value, QString *error)> save;
        // After a stored change: reach what uses the choice at once (the proxy).
        std::function<void(const QString &key)> apply;
        std::function<void(const QUrl &folder)> openFolder;
    };
    static Backend defaultBackend();

    explicit SettingsPageState(QObject *parent = nullptr);
    SettingsPageState(Backend backend, QObject *parent = nullptr);

    bool hardwareDecoding() const;
    void setHardwareDecoding(bool on);
    bool autoplayNextEpisode() const;
    void setAutoplayNextEpisode(bool on);
    bool rememberPosition() const;
    void setRememberPosition(bool on);
    int speedIndex() const;
    void setSpeedIndex(int index);
    QStringList speedChoices() const;
    bool subtitlesByDefault() const;
    void setSubtitlesByDefault(bool on);
    int languageIndex() const;
    void setLanguageIndex(int index);
    QStringList languageChoices() const;
    int subtitleSize() const;
    void setSubtitleSize(int size);
    bool subtitleYellow() const;
    void setSubtitleYellow(bool yellow);
    bool subtitleBox() const;
    void setSubtitleBox(bool on);
    int subtitlePixelSize() const;
    bool audioOriginalFirst() const;
    void setAudioOriginalFirst(bool on);
    QString downloadFolder() const;
    bool downloadFolderIsDefault() const;
    int downloadRateLimitKBps() const;
    int downloadWindowStartHour() const;
    void setDownloadWindowStartHour(int hour);
    int downloadWindowEndHour() const;
    void setDownloadWindowEndHour(int hour);
    QString proxyMode() const;
    void setProxyMode(const QString &mode);
    QString proxyHost() const;
    int proxyPort() const;
    int requestTimeoutSeconds() const;
    QString inputError() const { return m_inputError; }
    QString version() const;
    QVariantList licences() const;
    QVariantList folders() const;

    // The folder dialog's answer; an empty or non-local address changes nothing.
    Q_INVOKABLE void chooseDownloadFolder(const QUrl &folder);
    // Back to the application's data folder.
    Q_INVOKABLE void resetDownloadFolder();
    // Typed values: false (and inputError) when the text is not one.
    Q_INVOKABLE bool setDownloadRateLimitText(const QString &kbps);
    Q_INVOKABLE bool setManualProxy(const QString &host, const QString &port);
    Q_INVOKABLE bool setRequestTimeoutText(const QString &seconds);
    // "" or the note under an entry whose value this run did not take from
    // the files (the key as in the config file).
    Q_INVOKABLE QString overrideNote(const QString &key) const;
    Q_INVOKABLE bool isOverridden(const QString &key) const;
    // The about section's folders, shown by the desktop's file manager.
    Q_INVOKABLE void openFolder(const QString &path);
    // Persian digits for the hour choices (-1: "هر ساعت").
    Q_INVOKABLE QString hourText(int hour) const;

    // The preferred subtitle languages offered, in config-file form.
    static QStringList languageLists();
    static QList<double> speeds();

signals:
    void changed();
    void inputErrorChanged();
    // A choice was stored and made current (the key as in the config file):
    // what plays or downloads now can take it at once.
    void choiceChanged(const QString &key);

private:
    bool store(const QString &key, const QString &value);
    void setInputError(const QString &error);

    Backend m_backend;
    QString m_inputError;
};
