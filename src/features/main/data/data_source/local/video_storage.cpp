#include "features/main/data/data_source/local/video_storage.h"

#include "core/utils/persian_date.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"

#include <QDebug>
#include <QStandardPaths>
#include <QThread>

namespace {
// Shown by the screens when another copy of the app holds the downloads list.
const char *const kLockedText = "نسخهٔ دیگری از برنامه در حال اجراست؛ فهرست دانلودها باز نشد.";
const char *const kIoText = "فهرست دانلودها باز نشد.";
const char *const kDamagedText
    = "بخشی از فهرست دانلودها خراب بود: %1 رکورد بازیابی شد و %2 بایت کنار گذاشته شد.";
} // namespace

QString VideoStorage::damageNoticeText(int recoveredRecords, qint64 setAsideBytes)
{
    return PersianDate::toPersianDigits(
        QString::fromUtf8(kDamagedText).arg(recoveredRecords).arg(setAsideBytes));
}

QString VideoStorage::takeDamageNotice()
{
    if (m_setAsideBytes == 0 || m_damageNoticeTaken)
        return {};
    m_damageNoticeTaken = true;
    return damageNoticeText(m_recovered, m_setAsideBytes);
}

QString VideoStorage::defaultHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

VideoStorage::VideoStorage(const QString &home, QObject *parent)
    : QObject(parent)
    , m_home(home.isEmpty() ? defaultHome() : home)
{
    m_worker = QThread::create([this, home = m_home] {
        RecordBoxStore store(home);
        store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
        std::shared_ptr<Box> box;
        QString error, detail;
        try {
            box = store.openBox<DownloadsModel>(QString::fromLatin1(kBoxName));
        } catch (const RecordBoxError &e) {
            error = QString::fromUtf8(e.kind == RecordBoxError::Kind::Locked ? kLockedText : kIoText);
            detail = QString::fromStdString(e.what());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(kIoText);
            detail = QString::fromStdString(e.what());
        }
        // The destructor waits for this thread, so `this` is alive here; a
        // queued call to a deleted object is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, box, error, detail]() mutable {
                if (box) {
                    const BoxRecovery &recovery = box->file().recovery();
                    if (recovery.isDamaged()) {
                        m_setAsideBytes = recovery.damagedBytes;
                        m_recovered = int(recovery.records);
                        qWarning().noquote()
                            << "video-storage:" << m_recovered << "records recovered," << m_setAsideBytes
                            << "damaged bytes set aside in" << recovery.sideFile;
                    }
                    m_box = std::move(box);
                    Q_EMIT opened();
                } else {
                    qWarning().noquote() << "video-storage:" << detail;
                    m_errorText = error;
                    Q_EMIT openFailed(error);
                }
            },
            Qt::QueuedConnection);
    });
    m_worker->start();
}

VideoStorage::~VideoStorage()
{
    m_worker->wait();
    delete m_worker;
}
