#include "core/widgets/photo_widget/image_cache.h"

#include "core/network/web_transfer.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

ImageCacheFactory::ImageCacheFactory(QString cacheDir)
    : m_cacheDir(std::move(cacheDir))
{
    if (m_cacheDir.isEmpty())
        m_cacheDir
            = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    // Called on the image loading threads too: each gets its own manager over
    // the same folder, which QNetworkDiskCache tolerates (one file per entry).
    auto *manager = new WebTransferManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    QDir().mkpath(m_cacheDir);
    cache->setCacheDirectory(m_cacheDir);
    cache->setMaximumCacheSize(kMaxCacheBytes);
    manager->setCache(cache);
    return manager;
}
