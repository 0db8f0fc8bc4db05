#pragma once
// The downloads screen: the rows of the shared downloads list and what a tap
// on a row's action button does (play the file on disk, queue it, cancel its
// transfer or take it out of the queue). Holds no data of its own; the
// desktop and mobile layouts share it.
#include "features/main/presentation/downloads/downloads_list_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

class DownloadManagerProvider;

class DownloadsPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DownloadsListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(QString storageError READ storageError NOTIFY storageErrorChanged)
    // Said once per run when opening the downloads list set damaged records aside.
    Q_PROPERTY(QString damageNotice READ damageNotice NOTIFY damageNoticeChanged)
public:
    struct Backend {
        QPointer<DownloadManagerProvider> provider;
        // The stored access token ("" when signed out).
        std::function<QCoro::Task<QString>()> accessToken;
        // True when signed in; otherwise tells the viewer to sign in.
        std::function<bool(const QString &accessToken)> isLoggedIn;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        // The notice about damaged records, "" when there is none or it was
        // already handed out in this run (VideoStorage::takeDamageNotice).
        std::function<QString()> takeDamageNotice;
    };
    static Backend defaultBackend();

    // What a tap did, for the views and the tests.
    enum class TapResult { none, signInNeeded, play, enqueue, cancel, remove };
    Q_ENUM(TapResult)

    // Reloads the list from the box, checks the disk and reads the access token.
    explicit DownloadsPageState(QObject *parent = nullptr);
    DownloadsPageState(Backend backend, QObject *parent = nullptr);

    DownloadsListModel *rows() { return &m_rows; }
    int percent() const;
    QString storageError() const;
    QString damageNotice() const { return m_damageNotice; }
    // The viewer closed the notice.
    Q_INVOKABLE void dismissDamageNotice();
    // Empty until the read that started on opening completes.
    QString accessToken() const { return m_accessToken; }
    bool accessTokenRead() const { return m_tokenRead; }

    // True when the record of the row has a queue entry (waiting or downloading).
    Q_INVOKABLE bool isVideoInQueue(int index) const;
    // The action button of a row.
    Q_INVOKABLE DownloadsPageState::TapResult tapAction(int index);

signals:
    void percentChanged();
    void storageErrorChanged();
    void damageNoticeChanged();
    void accessTokenReadChanged();

private:
    void refresh();
    QCoro::Task<> readAccessToken();

    Backend m_backend;
    DownloadsListModel m_rows;
    QString m_accessToken;
    QString m_storageError;
    QString m_damageNotice;
    bool m_tokenRead = false;
};
