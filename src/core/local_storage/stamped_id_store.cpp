#include "core/local_storage/stamped_id_store.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

StampedIdStore::StampedIdStore(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    for (const QJsonValue value : doc.object().value(QLatin1String("ids")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString id = o.value(QLatin1String("id")).toString();
        if (!id.isEmpty())
            m_stamps.insert(id, qint64(o.value(QLatin1String("at")).toDouble()));
    }
}

bool StampedIdStore::put(const QString &id, qint64 atMs)
{
    if (id.isEmpty())
        return false;
    m_stamps.insert(id, atMs > 0 ? atMs : QDateTime::currentMSecsSinceEpoch());
    QJsonArray ids;
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it)
        ids.append(
            QJsonObject { { QStringLiteral("id"), it.key() }, { QStringLiteral("at"), double(it.value()) } });
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "cannot write" << m_path;
        return false;
    }
    file.write(QJsonDocument(QJsonObject { { QStringLiteral("ids"), ids } }).toJson(QJsonDocument::Compact));
    return file.commit();
}
