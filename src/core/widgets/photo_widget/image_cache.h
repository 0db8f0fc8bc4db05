#pragma once
// Network pictures of the views go through one disk cache, so a poster is
// downloaded once and reused across screens and runs. The views' own pixmap
// cache keeps the decoded pictures in memory.
#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class ImageCacheFactory : public QQmlNetworkAccessManagerFactory {
public:
    static constexpr qint64 kMaxCacheBytes = 200LL * 1024 * 1024;

    // `cacheDir` empty: the "images" folder of the app's cache location.
    explicit ImageCacheFactory(QString cacheDir = {});
    QNetworkAccessManager *create(QObject *parent) override;

    QString cacheDir() const { return m_cacheDir; }

private:
    QString m_cacheDir;
};
