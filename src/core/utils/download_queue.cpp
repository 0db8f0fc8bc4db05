#include "core/utils/download_queue.h"

#include "core/utils/persian_date.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

RateLimiter::RateLimiter(int kilobytesPerSecond, QObject *parent)
    : QObject(parent)
    , m_kbps(std::max(0, kilobytesPerSecond))
{
}

void RateLimiter::setRateLimitKBps(int kilobytesPerSecond)
{
    kilobytesPerSecond = std::max(0, kilobytesPerSecond);
    if (kilobytesPerSecond == m_kbps)
        return;
    m_kbps = kilobytesPerSecond;
    // What was saved up under the old cap must not burst out under the new one.
    m_budget = std::min(m_budget, 0.0);
    Q_EMIT changed();
}

qint64 RateLimiter::available(qint64 nowMs)
{
    if (!isLimited()) {
        m_lastMs = nowMs;
        m_budget = 0;
        return std::numeric_limits<qint64>::max();
    }
    if (m_lastMs >= 0 && nowMs > m_lastMs)
        m_budget += double(bytesPerSecond()) * double(nowMs - m_lastMs) / 1000.0;
    m_lastMs = nowMs;
    // A pause of the reader (a slow disk, a busy thread) saves up a quarter
    // of a second at most, so the average over seconds stays at the cap.
    m_budget = std::min(m_budget, double(bytesPerSecond()) / 4.0);
    return m_budget > 0 ? qint64(m_budget) : 0;
}

bool DownloadWindow::isRestricted() const
{
    return startHour >= 0 && startHour <= 23 && endHour >= 0 && endHour <= 23 && startHour != endHour;
}

bool DownloadWindow::contains(const QDateTime &at) const
{
    if (!isRestricted())
        return true;
    const int hour = at.time().hour();
    if (startHour < endHour)
        return hour >= startHour && hour < endHour;
    return hour >= startHour || hour < endHour;
}

std::optional<QDateTime> DownloadWindow::nextChange(const QDateTime &at) const
{
    if (!isRestricted())
        return std::nullopt;
    const int target = contains(at) ? endHour : startHour;
    QDateTime next(at.date(), QTime(target, 0), at.timeZone());
    if (next <= at)
        next = QDateTime(at.date().addDays(1), QTime(target, 0), at.timeZone());
    return next;
}

int DownloadRetry::delaySeconds(int failures)
{
    static constexpr int kSteps[] = { 5, 15, 60, 300 };
    if (failures < 1)
        return kSteps[0];
    return failures <= 4 ? kSteps[failures - 1] : 900;
}

bool DownloadRetry::isRetryable(int status, bool noConnection)
{
    if (status == 0)
        return noConnection;
    return status >= 500 || status == 408 || status == 429;
}

DownloadClock DownloadClock::system()
{
    DownloadClock clock;
    clock.now = [] { return QDateTime::currentDateTime(); };
    clock.after = [](qint64 ms, std::function<void()> callback) -> std::function<void()> {
        // Owned by the application, so a wait still pending at exit is freed with it.
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        // A wait of days fits; QTimer takes an int of milliseconds.
        timer->setInterval(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
        QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)] {
            timer->deleteLater();
            callback();
        });
        timer->start();
        QPointer<QTimer> guard(timer);
        return [guard] {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        };
    };
    return clock;
}

QString DownloadQueueFile::pathIn(const QString &boxHome)
{
    return QDir(boxHome).filePath(QLatin1String(kFileName));
}

QList<SavedQueueEntry> DownloadQueueFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The queue is a few dozen entries; anything far larger is not ours.
    const QByteArray bytes = file.read(qint64(4) * 1024 * 1024);
    file.close();
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    QList<SavedQueueEntry> entries;
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Kept for a look, out of the way of the next save.
        QFile::remove(path + QStringLiteral(".damaged"));
        QFile::rename(path, path + QStringLiteral(".damaged"));
        return entries;
    }
    for (const QJsonValue value : doc.object().value(QLatin1String("queue")).toArray()) {
        const QJsonObject o = value.toObject();
        SavedQueueEntry entry;
        entry.id = o.value(QLatin1String("id")).toString();
        entry.downloadUrl = o.value(QLatin1String("downloadUrl")).toString();
        entry.state = o.value(QLatin1String("state")).toString(QStringLiteral("queued"));
        entry.retryAt = QDateTime::fromString(o.value(QLatin1String("retryAt")).toString(), Qt::ISODate);
        entry.failures = o.value(QLatin1String("failures")).toInt();
        if (!entry.id.isEmpty())
            entries.append(entry);
    }
    return entries;
}

bool DownloadQueueFile::save(const QString &path, const QList<SavedQueueEntry> &entries)
{
    QJsonArray queue;
    for (const SavedQueueEntry &entry : entries) {
        QJsonObject o { { QStringLiteral("id"), entry.id },
            { QStringLiteral("downloadUrl"), entry.downloadUrl }, { QStringLiteral("state"), entry.state } };
        if (entry.retryAt.isValid())
            o.insert(QStringLiteral("retryAt"), entry.retryAt.toString(Qt::ISODate));
        if (entry.failures > 0)
            o.insert(QStringLiteral("failures"), entry.failures);
        queue.append(o);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Temp file and rename: a kill mid-write leaves the previous queue.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(
        QJsonDocument(QJsonObject { { QStringLiteral("queue"), queue } }).toJson(QJsonDocument::Compact));
    return file.commit();
}

namespace {
QString decimal(double value)
{
    return PersianDate::toPersianDigits(QString::number(value, 'f', 1))
        .replace(QLatin1Char('.'), QChar(0x066B));
}
} // namespace

QString DownloadText::rate(double bytesPerSecond)
{
    const double kb = std::max(0.0, bytesPerSecond) / 1024.0;
    if (kb < 1024.0)
        return PersianDate::persianNumber(qRound64(kb)) + QStringLiteral(" کیلوبایت/ثانیه");
    return decimal(kb / 1024.0) + QStringLiteral(" مگابایت/ثانیه");
}

QString DownloadText::timeLeft(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    if (seconds < 60)
        return PersianDate::persianNumber(seconds) + QStringLiteral(" ثانیه مانده");
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return PersianDate::persianNumber(minutes) + QStringLiteral(" دقیقه مانده");
    const qint64 hours = minutes / 60, rest = minutes % 60;
    QString text = PersianDate::persianNumber(hours) + QStringLiteral(" ساعت");
    if (rest > 0)
        text += QStringLiteral(" و ") + PersianDate::persianNumber(rest) + QStringLiteral(" دقیقه");
    return text + QStringLiteral(" مانده");
}

QString DownloadText::size(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    if (bytes < qint64(1024) * 1024)
        return PersianDate::persianNumber((bytes + 1023) / 1024) + QStringLiteral(" کیلوبایت");
    return decimal(double(bytes) / (1024.0 * 1024.0)) + QStringLiteral(" مگابایت");
}

QString DownloadText::retrying(const QDateTime &at)
{
    return QStringLiteral("قطع شد، تلاش دوباره تا ")
        + PersianDate::toPersianDigits(at.time().toString(QStringLiteral("HH:mm")));
}

QString DownloadText::noSpace(qint64 needed, qint64 available)
{
    return QStringLiteral("فضای کافی روی دیسک نیست (لازم: %1، آزاد: %2)").arg(size(needed), size(available));
}
