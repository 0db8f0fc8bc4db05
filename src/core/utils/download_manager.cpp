#include "core/utils/download_manager.h"

#include "core/local_storage/app_paths.h"
#include "core/network/web_transfer.h"
#include "core/utils/download_queue.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroThread>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/xattr.h>
#include <unistd.h>

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

void CancelToken::pause()
{
    if (m_cancelled)
        return;
    m_keepPart = true;
    cancel();
}

namespace {
constexpr qint64 kReadBufferSize = qint64 { 4 } * 1024 * 1024;
// Under a cap the reply holds little more than a tick's worth, so the line
// itself slows down (TCP flow control) instead of filling memory.
constexpr qint64 kCappedReadBufferSize = qint64 { 256 } * 1024;
constexpr int kPaceTickMs = 50;
// How often the free space is looked at again while bytes arrive.
constexpr qint64 kSpaceCheckBytes = qint64 { 1024 } * 1024;
constexpr qsizetype kChunk = qsizetype { 64 } * 1024;

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// "bytes 100-199/200" → (start, total); total -1 when "*".
std::optional<std::pair<qint64, qint64>> parseContentRange(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-\d+|\*)/(\d+|\*)\s*$)"));
    const auto match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 start = match.captured(1).isEmpty() ? -1 : match.captured(1).toLongLong();
    const qint64 total = match.captured(2) == QLatin1String("*") ? -1 : match.captured(2).toLongLong();
    return std::make_pair(start, total);
}
// The ETag or Last-Modified of the reply a part file was started from, kept on
// the part itself so a resumed transfer is never stitched onto a changed file.
constexpr const char *kValidatorAttribute = "user.orlavo.validator";
// The whole file's size, so that a part left by a cut-off transfer can say how far it got.
constexpr const char *kTotalAttribute = "user.orlavo.total";

void setPartTotal(int fd, qint64 total)
{
    if (total <= 0)
        return;
    const QByteArray text = QByteArray::number(total);
    ::fsetxattr(fd, kTotalAttribute, text.constData(), size_t(text.size()), 0);
}

QByteArray partValidator(const QString &partPath)
{
    char value[512];
    const ssize_t n
        = ::getxattr(QFile::encodeName(partPath).constData(), kValidatorAttribute, value, sizeof value);
    return n > 0 ? QByteArray(value, n) : QByteArray();
}

QByteArray replyValidator(const QNetworkReply *reply)
{
    const QByteArray etag = reply->rawHeader("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/")) // weak tags cannot guard a range
        return etag;
    return reply->rawHeader("Last-Modified").trimmed();
}
} // namespace

qint64 DownloadManager::freeSpace() const
{
    QString dir = m_dir;
    while (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            break;
        dir = up;
    }
    const QStorageInfo storage(dir);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

QString DownloadManager::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DownloadManager::DownloadManager(const QString &downloadDir, QNetworkAccessManager *network)
    : m_dir(downloadDir.isEmpty() ? defaultDirectory() : downloadDir)
    , m_network(network)
{
    if (!m_network) {
        m_network = new QNetworkAccessManager;
        m_ownsNetwork = true;
    }
}

DownloadManager::~DownloadManager()
{
    if (m_ownsNetwork)
        delete m_network;
}

namespace {
// The decoded last segment with separators and NUL replaced: the whole rule of
// earlier versions, whose files must still be found.
std::optional<QString> decodedName(const QString &address)
{
    const QUrl url(address);
    const QString path = url.path(QUrl::FullyEncoded);
    // Decode the last segment only: an encoded "/" must not open a new segment.
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    // A decoded name is one file name in the download directory, never a path.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

// Characters that move the cursor, ring, end a line or reorder what a terminal
// or a file manager prints; ZWNJ and the other joiners of Persian stay.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

qsizetype utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// A name cut to kMaxNameBytes: the start of the stem, "~" and ten hex digits of
// a hash of the whole name, the extension.
QString shortened(const QString &name)
{
    constexpr qsizetype kMaxExtensionBytes = 16;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.toUtf8().size() > kMaxExtensionBytes)
        extension.clear();
    const QString tag = QLatin1Char('~')
        + QString::fromLatin1(
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(10));
    const qsizetype budget = DownloadManager::kMaxNameBytes - extension.toUtf8().size() - tag.size();
    QString head;
    qsizetype used = 0;
    const QList<uint> codePoints = name.left(name.size() - extension.size()).toUcs4();
    for (const uint c : codePoints) {
        used += utf8Length(c);
        if (used > budget)
            break;
        head += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return head + tag + extension;
}

void dropEmptyPartialDir(const QString &dir)
{
    QDir(dir).rmdir(QLatin1String(DownloadManager::kPartialDir)); // only when empty
}
} // namespace

std::optional<QString> DownloadManager::localFileName(const QString &address)
{
    const auto decoded = decodedName(address);
    if (!decoded)
        return std::nullopt;
    QString name;
    name.reserve(decoded->size());
    for (const uint c : decoded->toUcs4()) {
        if (isControl(c))
            name += QLatin1Char('_');
        else
            name += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    if (name == QLatin1String(kPartialDir))
        name[0] = QLatin1Char('_');
    if (name.toUtf8().size() > kMaxNameBytes)
        name = shortened(name);
    return name;
}

std::optional<QString> DownloadManager::finishedName(const QString &address, const QSet<QString> &files)
{
    const auto name = localFileName(address);
    if (name && files.contains(*name))
        return name;
    const auto earlier = decodedName(address);
    if (earlier && earlier != name && files.contains(*earlier))
        return earlier;
    return std::nullopt;
}

std::optional<QString> DownloadManager::localPath(const QString &address) const
{
    const auto name = localFileName(address);
    if (!name)
        return std::nullopt;
    const auto earlier = decodedName(address);
    QString path = m_dir + QLatin1Char('/') + *name;
    if (earlier != name && !findFile(*name) && findFile(*earlier))
        path = m_dir + QLatin1Char('/') + *earlier;
    // Never hand the app's own files out as a download, wherever the folders are set.
    if (AppPaths::isOwnFile(path))
        return std::nullopt;
    return path;
}

std::optional<QString> DownloadManager::partPath(const QString &address) const
{
    const auto name = localFileName(address);
    if (!name)
        return std::nullopt;
    return m_dir + QLatin1Char('/') + QLatin1String(kPartialDir) + QLatin1Char('/') + *name;
}

std::optional<int> DownloadManager::partPercent(const QString &address) const
{
    const auto part = partPath(address);
    if (!part)
        return std::nullopt;
    const QFileInfo info(*part);
    if (!info.isFile())
        return std::nullopt;
    char value[32];
    const ssize_t n
        = ::getxattr(QFile::encodeName(*part).constData(), kTotalAttribute, value, sizeof value - 1);
    if (n <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 total = QByteArray(value, n).toLongLong(&ok);
    if (!ok || total <= 0)
        return std::nullopt;
    // A part is never the whole file: 100 % is for the file under its name.
    return int(std::clamp<qint64>(info.size() * 100 / total, 0, 99));
}

bool DownloadManager::findFile(const QString &name) const
{
    if (name.isEmpty())
        return false;
    const QFileInfo info(QDir(m_dir).filePath(name));
    return info.fileName() == name && info.isFile();
}

QSet<QString> DownloadManager::filesOnDisk() const
{
    const QStringList names = QDir(m_dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return QSet<QString>(names.begin(), names.end());
}

bool DownloadManager::isOnDisk(const QString &address) const
{
    const auto name = localFileName(address);
    if (!name || AppPaths::isOwnFile(m_dir + QLatin1Char('/') + *name))
        return false;
    const auto earlier = decodedName(address);
    return findFile(*name) || (earlier != name && findFile(*earlier));
}

QCoro::Task<std::optional<QString>> DownloadManager::download(
    QString address, std::function<void(int)> onProgress, QPointer<CancelToken> cancelToken)
{
    auto onBytes = [onProgress = std::move(onProgress)](qint64 received, qint64 total) {
        if (!onProgress)
            return;
        onProgress(total > 0 ? int(received * 100 / total) : -1);
    };
    const DownloadOutcome outcome = co_await transfer(std::move(address), std::move(onBytes), cancelToken);
    co_return outcome.path;
}

QCoro::Task<DownloadOutcome> DownloadManager::transfer(QString address,
    std::function<void(qint64, qint64)> onBytes, QPointer<CancelToken> cancelToken,
    QPointer<RateLimiter> limiter)
{
    DownloadOutcome outcome;
    const auto name = localFileName(address);
    if (!name) {
        outcome.error = QStringLiteral("the address has no file name: '%1'").arg(address);
        co_return outcome;
    }
    const QString finalPath = m_dir + QLatin1Char('/') + *name;
    if (AppPaths::isOwnFile(finalPath)) {
        outcome.error = QStringLiteral("'%1' would replace one of the app's own files").arg(finalPath);
        outcome.diskError = true;
        co_return outcome;
    }
    if (isOnDisk(address)) {
        outcome.path = localPath(address);
        outcome.alreadyOnDisk = true;
        co_return outcome;
    }
    if (cancelToken && cancelToken->isCancelled()) {
        outcome.cancelled = true;
        outcome.error = QStringLiteral("cancelled");
        co_return outcome;
    }
    const QString partPath = *this->partPath(address);
    if (!QDir().mkpath(QFileInfo(partPath).absolutePath())) {
        outcome.error = QStringLiteral("cannot create the download directory %1").arg(m_dir);
        outcome.diskError = true;
        co_return outcome;
    }

    auto file = std::make_shared<QFile>(partPath);
    const qint64 onDisk = file->exists() ? file->size() : 0;

    QNetworkRequest request { QUrl(address) };
    webtransfer::prepare(request);
    // Byte ranges only make sense on the file's own bytes, not a compressed form of them.
    request.setRawHeader("Accept-Encoding", "identity");
    if (onDisk > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(onDisk) + "-");
        // Where the file system cannot keep the validator the part is resumed unguarded.
        const QByteArray validator = partValidator(partPath);
        if (!validator.isEmpty())
            request.setRawHeader("If-Range", validator);
    }
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_network->get(request));
    QNetworkReply *const r = reply.get();
    webtransfer::guard(r);
    // Without a bound the network thread queues the whole body in memory when
    // the disk or this thread is slower than the connection.
    r->setReadBufferSize(limiter && limiter->isLimited() ? kCappedReadBufferSize : kReadBufferSize);

    // Shared with the signal handlers, which may run after this frame is gone
    // only if the reply outlives it: it does not (deleted below).
    struct State {
        bool accepting = false; // headers said 200 or a usable 206
        bool decided = false;
        qint64 offset = 0; // bytes kept from an earlier attempt
        qint64 written = 0;
        qint64 expected = -1; // body length of this reply
        int status = 0;
        bool writeFailed = false;
        bool rangeMismatch = false;
        bool partComplete = false; // 416: the part already holds the whole file
        bool partStale = false; // 416 otherwise: the part cannot be continued
        bool cancelled = false;
        bool keepPart = false; // paused, not cancelled
        bool noSpace = false;
        qint64 needed = 0;
        qint64 free = 0;
        qint64 checkedAt = 0; // `written` at the last look at the free space
    };
    auto state = std::make_shared<State>();
    // Whether the rest of the body fits; records the sizes when it does not.
    const auto fits = [this, state](qint64 remaining) {
        const qint64 free = freeSpace();
        if (remaining <= 0 || free < 0 || remaining <= free)
            return true;
        state->noSpace = true;
        state->needed = remaining;
        state->free = free;
        return false;
    };

    const auto decide = [r, state, file, onDisk, fits]() {
        if (state->decided)
            return;
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400 && !r->isFinished())
            return; // a redirect being followed
        state->decided = true;
        state->status = status;
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        state->expected = length.isValid() ? length.toLongLong() : -1;
        const bool wanted = state->status == 200 || (state->status == 206 && onDisk > 0);
        if (wanted && !fits(state->expected)) {
            r->abort(); // nothing written: the part on disk, if any, stays as it was
            return;
        }
        if (state->status == 200) {
            state->offset = 0;
            state->accepting = file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
            const QByteArray validator = replyValidator(r);
            if (state->accepting && !validator.isEmpty())
                ::fsetxattr(
                    file->handle(), kValidatorAttribute, validator.constData(), size_t(validator.size()), 0);
            if (state->accepting)
                setPartTotal(file->handle(), state->expected);
        } else if (state->status == 206 && onDisk > 0) {
            const auto range = parseContentRange(r->rawHeader("Content-Range"));
            if (!range || range->first != onDisk) {
                state->rangeMismatch = true;
                r->abort();
                return;
            }
            state->offset = onDisk;
            state->accepting = file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
            if (state->accepting)
                setPartTotal(file->handle(),
                    range->second > 0          ? range->second
                        : state->expected >= 0 ? onDisk + state->expected
                                               : -1);
        } else if (state->status == 416 && onDisk > 0) {
            const auto range = parseContentRange(r->rawHeader("Content-Range"));
            state->partComplete = range && range->second == onDisk;
            state->partStale = !state->partComplete;
        }
        if ((state->status == 200 || state->status == 206) && !state->accepting) {
            state->writeFailed = true;
            r->abort(); // nowhere to put the body
        }
    };

    QObject::connect(r, &QNetworkReply::metaDataChanged, r, decide);
    // One reused buffer: a fresh large allocation per chunk costs page faults.
    auto buffer = std::make_shared<QByteArray>(kChunk, Qt::Uninitialized);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const auto report = [state, onBytes]() {
        if (!onBytes || !state->accepting)
            return;
        const qint64 total = state->expected >= 0 ? state->offset + state->expected : -1;
        onBytes(state->offset + state->written, total);
    };
    // Moves what the reply holds to the file, as far as the cap allows now.
    const auto pump = [r, state, file, buffer, limiter, clock, fits, report]() {
        if (!state->accepting) {
            r->skip(r->bytesAvailable());
            return;
        }
        bool wrote = false;
        for (;;) {
            qint64 want = buffer->size();
            if (limiter)
                want = std::min(want, limiter->available(clock->elapsed()));
            if (want <= 0)
                break;
            const qint64 n = r->read(buffer->data(), want);
            if (n <= 0)
                break;
            if (limiter)
                limiter->consume(n);
            const qint64 put = file->write(buffer->constData(), n);
            if (put > 0)
                state->written += put;
            if (put != n) {
                state->writeFailed = true;
                state->accepting = false;
                // A full disk is said as such, with the sizes.
                if (state->expected >= 0)
                    fits(state->expected - state->written);
                r->abort();
                return;
            }
            wrote = true;
            if (state->expected >= 0 && state->written - state->checkedAt >= kSpaceCheckBytes) {
                state->checkedAt = state->written;
                if (!fits(state->expected - state->written)) {
                    state->accepting = false;
                    r->abort();
                    return;
                }
            }
        }
        if (wrote)
            report();
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, [decide, pump]() {
        decide();
        pump();
    });
    if (limiter) {
        // Bytes held back by the cap are read as the budget refills; a cap set
        // or changed mid-way applies from the next tick.
        auto *tick = new QTimer(r);
        tick->setInterval(kPaceTickMs);
        QObject::connect(tick, &QTimer::timeout, r, [r, pump]() {
            if (r->bytesAvailable() > 0)
                pump();
        });
        QObject::connect(limiter.data(), &RateLimiter::changed, r, [r, limiter]() {
            r->setReadBufferSize(limiter && limiter->isLimited() ? kCappedReadBufferSize : kReadBufferSize);
        });
        tick->start();
    }
    QMetaObject::Connection cancelConnection;
    if (cancelToken) {
        cancelConnection
            = QObject::connect(cancelToken.data(), &CancelToken::cancelled, r, [r, state, cancelToken]() {
                  state->cancelled = true;
                  state->keepPart = cancelToken && cancelToken->keepsPart();
                  r->abort();
              });
    }

    co_await qCoro(r).waitForFinished();
    decide();
    // Under a cap the last bytes may still wait in the reply: read them at
    // the same pace.
    while (
        limiter && limiter->isLimited() && state->accepting && !state->cancelled && r->bytesAvailable() > 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(kPaceTickMs));
        pump();
    }
    QObject::disconnect(cancelConnection);
    const bool cancelled = state->cancelled;

    if (state->accepting && r->isOpen() && !cancelled) {
        const QByteArray rest = r->readAll();
        if (!rest.isEmpty() && file->write(rest) == rest.size())
            state->written += rest.size();
    }
    bool flushed = !file->isOpen() || file->flush();
    if (flushed && file->isOpen() && r->error() == QNetworkReply::NoError && !state->cancelled) {
        // The bytes must be on disk before the file takes its real name; syncing
        // a large file takes seconds, so not on this (the UI) thread.
        const int fd = file->handle();
        auto synced = std::make_shared<bool>(false);
        std::unique_ptr<QThread> syncer(QThread::create([fd, synced] { *synced = ::fsync(fd) == 0; }));
        syncer->start();
        co_await qCoro(syncer.get()).waitForFinished();
        flushed = *synced;
    }
    file->close();
    QObject::disconnect(r, nullptr, nullptr, nullptr);

    outcome.resumed = state->offset > 0;
    const bool bodyComplete = r->error() == QNetworkReply::NoError && state->accepting && !state->writeFailed
        && flushed && (state->expected < 0 || state->written == state->expected);
    if (cancelled && state->keepPart) {
        outcome.cancelled = true;
        outcome.paused = true;
        outcome.error = QStringLiteral("paused");
        if (QFileInfo(partPath).exists() && QFileInfo(partPath).size() == 0)
            QFile::remove(partPath);
    } else if (cancelled) {
        // The viewer asked for it to stop: keep nothing.
        QFile::remove(partPath);
        outcome.cancelled = true;
        outcome.error = QStringLiteral("cancelled");
    } else if (bodyComplete || state->partComplete) {
        // Only a part this transfer wrote or checked gets here: a whole body, or
        // (416) a part whose size the server confirmed after If-Range kept its version.
        ::removexattr(QFile::encodeName(partPath).constData(), kValidatorAttribute);
        ::removexattr(QFile::encodeName(partPath).constData(), kTotalAttribute);
        if (::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(finalPath).constData())
            == 0) {
            outcome.path = finalPath;
            // The last bytes may have been read after Qt's last progress report.
            if (onBytes && bodyComplete)
                onBytes(state->offset + state->written, state->offset + state->written);
        } else {
            outcome.error = QStringLiteral("cannot move the finished file to %1").arg(finalPath);
            outcome.diskError = true;
        }
    } else {
        if (const QString refused = webtransfer::refusedRedirect(r); !refused.isEmpty()) {
            // Nothing of the target is read, so nothing of it is told.
            outcome.error = QStringLiteral("the server redirected to %1, which is not followed").arg(refused);
            outcome.noConnection = true;
        } else if (state->rangeMismatch) {
            outcome.error = QStringLiteral("the server sent another part of the file than asked for");
            QFile::remove(partPath);
        } else if (state->partStale) {
            outcome.error = QStringLiteral("the file on the server no longer matches the part on disk");
            QFile::remove(partPath); // the next attempt starts over
        } else if (state->noSpace) {
            outcome.error = QStringLiteral("not enough free space in %1: %2 bytes to come, %3 free")
                                .arg(m_dir)
                                .arg(state->needed)
                                .arg(state->free);
            outcome.diskError = true;
            outcome.noSpace = true;
            outcome.bytesNeeded = state->needed;
            outcome.bytesFree = state->free;
        } else if (state->writeFailed || !flushed) {
            outcome.error = QStringLiteral("cannot write %1").arg(partPath);
            outcome.diskError = true;
        } else if (state->status != 0 && state->status != 200 && state->status != 206) {
            outcome.error = QStringLiteral("the server answered %1").arg(state->status);
            outcome.status = state->status;
            // An error page is not a part of the file; a part from an earlier attempt stays.
        } else if (r->error() != QNetworkReply::NoError) {
            outcome.error = r->errorString();
            outcome.noConnection = true;
        } else {
            outcome.error = QStringLiteral("the transfer ended after %1 of %2 bytes")
                                .arg(state->written)
                                .arg(state->expected);
            outcome.noConnection = true;
        }
        // Bytes that did arrive stay in the part file so the next attempt resumes.
        if (QFileInfo(partPath).exists() && QFileInfo(partPath).size() == 0)
            QFile::remove(partPath);
    }
    dropEmptyPartialDir(m_dir);
    co_return outcome;
}
