#pragma once
// Holds the box "video-storage" of download records. The box opens on a worker
// thread; until it is open (or when it could not be opened) box() is null.
#include "core/local_storage/record_box.h"
#include "features/main/data/model/profile_model/downloads_model/downloads_model.h"

#include <QObject>
#include <QString>
#include <memory>

class QThread;

class VideoStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY opened)
    Q_PROPERTY(QString errorText READ errorText NOTIFY openFailed)
    Q_PROPERTY(int recoveredRecords READ recoveredRecords NOTIFY opened)
    Q_PROPERTY(qint64 setAsideBytes READ setAsideBytes NOTIFY opened)

public:
    using Box = RecordBox<DownloadsModel>;
    static constexpr const char *kBoxName = "video-storage";

    // home: the directory of the box file; empty means the user's documents directory.
    explicit VideoStorage(const QString &home = {}, QObject *parent = nullptr);
    ~VideoStorage() override;

    Box *box() const { return m_box.get(); }
    bool isOpen() const { return m_box != nullptr; }
    // Why the box could not be opened, in words for the viewer (empty while opening or open).
    QString errorText() const { return m_errorText; }
    QString home() const { return m_home; }
    // Damaged bytes that opening the box set aside (0 while opening or when
    // the file was clean), and how many records came back beside them.
    qint64 setAsideBytes() const { return m_setAsideBytes; }
    int recoveredRecords() const { return m_recovered; }
    // What the downloads screen tells the viewer about them: the text the
    // first time it is asked in this run, "" afterwards or when none were.
    QString takeDamageNotice();
    static QString damageNoticeText(int recoveredRecords, qint64 setAsideBytes);

    static QString defaultHome();

Q_SIGNALS:
    void opened();
    void openFailed(const QString &errorText);

private:
    QString m_home;
    std::shared_ptr<Box> m_box;
    QString m_errorText;
    qint64 m_setAsideBytes = 0;
    int m_recovered = 0;
    bool m_damageNoticeTaken = false;
    QThread *m_worker = nullptr;
};
