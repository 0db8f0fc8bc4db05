#pragma once
// The rules of the download queue that do not depend on a screen: the speed
// cap shared by the running transfer, the hours downloads may run, when a
// dropped transfer is tried again, the clock those decisions read, and the
// side file that keeps the queue across a restart.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// A read budget in bytes, refilled from the cap as time passes. The transfer
// asks it how much it may read now; a changed cap counts from the next refill.
class RateLimiter : public QObject {
    Q_OBJECT
public:
    explicit RateLimiter(int kilobytesPerSecond = 0, QObject *parent = nullptr);

    // 0 or less: no cap. KB are 1024 bytes.
    void setRateLimitKBps(int kilobytesPerSecond);
    int rateLimitKBps() const { return m_kbps; }
    bool isLimited() const { return m_kbps > 0; }
    qint64 bytesPerSecond() const { return qint64(m_kbps) * 1024; }

    // Bytes that may be read at `nowMs` (a steady clock in milliseconds); the
    // caller reports what it read with consume().
    qint64 available(qint64 nowMs);
    void consume(qint64 bytes) { m_budget -= static_cast<double>(bytes); }

Q_SIGNALS:
    void changed();

private:
    int m_kbps = 0;
    double m_budget = 0;
    qint64 m_lastMs = -1;
};

// The hours downloads may run, "from start to end" on the local clock; an end
// before the start crosses midnight. Either hour out of 0..23, or both the
// same, means any hour.
struct DownloadWindow {
    int startHour = -1;
    int endHour = -1;

    bool isRestricted() const;
    bool contains(const QDateTime &at) const;
    // The next time the window opens (when it is closed at `at`) or closes
    // (when it is open); nothing when it is not restricted.
    std::optional<QDateTime> nextChange(const QDateTime &at) const;
};

namespace DownloadRetry {
// Seconds before attempt number `failures` + 1 after `failures` failures in a
// row (1-based): 5, 15, 60, 300, then every 900.
int delaySeconds(int failures);
// Whether a failure is worth trying again by itself: a dropped or missing
// connection, a server error, 408 or 429. Other refusals are final.
bool isRetryable(int status, bool noConnection);
} // namespace DownloadRetry

// What the queue reads the time from and how it waits: the real clock and
// single-shot timers by default; tests hand in their own and fire the waits
// themselves.
struct DownloadClock {
    std::function<QDateTime()> now;
    // Runs `callback` after `ms`, unless the returned cancel function ran first.
    std::function<std::function<void()>(qint64 ms, std::function<void()> callback)> after;

    static DownloadClock system();
};

// One entry of the saved queue, in queue order.
struct SavedQueueEntry {
    QString id;
    QString downloadUrl;
    // What the entry was doing when saved, for `orlavo-cli downloads`:
    // "queued", "downloading", "waitingForWindow" or "retrying".
    QString state = QStringLiteral("queued");
    QDateTime retryAt; // set while retrying
    int failures = 0;

    bool operator==(const SavedQueueEntry &) const = default;
};

// The queue's side file next to the box ("download-queue.json"), replaced
// as a whole on every change so that a killed program leaves either the old
// or the new queue.
namespace DownloadQueueFile {
inline constexpr char kFileName[] = "download-queue.json";
QString pathIn(const QString &boxHome);
// Empty on a missing or unreadable file (an unreadable one is set aside).
QList<SavedQueueEntry> load(const QString &path);
bool save(const QString &path, const QList<SavedQueueEntry> &entries);
} // namespace DownloadQueueFile

namespace DownloadText {
// "۴۵۰ کیلوبایت/ثانیه" or "۱٫۲ مگابایت/ثانیه".
QString rate(double bytesPerSecond);
// "۲ دقیقه مانده", "۴۰ ثانیه مانده", "۱ ساعت و ۵ دقیقه مانده".
QString timeLeft(qint64 seconds);
// "۳٫۲ مگابایت" (one decimal, Persian separator), or kilobytes below one megabyte.
QString size(qint64 bytes);
// "قطع شد، تلاش دوباره تا ۰۳:۱۵"
QString retrying(const QDateTime &at);
// "فضای کافی روی دیسک نیست (لازم: … ، آزاد: …)"
QString noSpace(qint64 needed, qint64 available);
} // namespace DownloadText
