#include "core/local_storage/record_box.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr quint8 kIntKey = 0;
constexpr quint8 kTextKey = 1;
constexpr quint8 kNullValue = 0;
constexpr quint8 kTextValue = 4;
constexpr qsizetype kMinFrame = 4 + 1 + 1 + 4; // length, kind, empty text key, checksum

std::array<std::array<quint32, 256>, 4> makeCrcTables()
{
    std::array<std::array<quint32, 256>, 4> t {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i) {
        for (int s = 1; s < 4; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}

const auto kCrc = makeCrcTables();

std::string ioError(const QString &what, const QString &path)
{
    return QStringLiteral("record box: %1 %2: %3")
        .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)))
        .toStdString();
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

quint32 crc32Ieee(const char *data, qsizetype size, quint32 crc)
{
    crc = ~crc;
    auto p = reinterpret_cast<const uchar *>(data);
    while (size >= 4) {
        crc ^= quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        crc = kCrc[3][crc & 0xFF] ^ kCrc[2][(crc >> 8) & 0xFF] ^ kCrc[1][(crc >> 16) & 0xFF]
            ^ kCrc[0][crc >> 24];
        p += 4;
        size -= 4;
    }
    while (size-- > 0)
        crc = kCrc[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// --- values ---------------------------------------------------------------

void BinaryWriter::writeU32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_out.append(bytes, 4);
}

void BinaryWriter::writeNullableText(const std::optional<QString> &text)
{
    if (!text) {
        writeU8(kNullValue);
        return;
    }
    const QByteArray utf8 = text->toUtf8();
    writeU8(kTextValue);
    writeU32(quint32(utf8.size()));
    m_out.append(utf8);
}

void BinaryReader::need(qsizetype count) const
{
    if (count > m_size - m_pos)
        throw RecordBoxError(RecordBoxError::Kind::Read, "record box: a value ends early");
}

quint8 BinaryReader::readU8()
{
    need(1);
    return quint8(m_data[m_pos++]);
}

quint32 BinaryReader::readU32()
{
    need(4);
    const quint32 value = qFromLittleEndian<quint32>(m_data + m_pos);
    m_pos += 4;
    return value;
}

QByteArray BinaryReader::readBytes(qsizetype count)
{
    need(count);
    QByteArray out(m_data + m_pos, count);
    m_pos += count;
    return out;
}

std::optional<QString> BinaryReader::readNullableText()
{
    const quint8 kind = readU8();
    if (kind == kNullValue)
        return std::nullopt;
    if (kind != kTextValue)
        throw RecordBoxError(RecordBoxError::Kind::Type,
            "record box: field of kind " + std::to_string(kind) + " where text was expected");
    const quint32 length = readU32();
    need(qsizetype(length));
    QString text = QString::fromUtf8(m_data + m_pos, qsizetype(length));
    m_pos += qsizetype(length);
    return text;
}

// --- the file -------------------------------------------------------------

// An advisory lock held for as long as the box is open. The kernel drops it
// when the holder exits, however it exits, so a crash never leaves it stuck.
struct BoxFile::Lock {
    ~Lock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
};

QByteArray BoxFile::encodeFrame(const BoxKey &key, const QByteArray *value)
{
    QByteArray frame;
    BinaryWriter writer(frame);
    writer.writeU32(0); // patched below
    if (const auto *number = std::get_if<quint32>(&key)) {
        writer.writeU8(kIntKey);
        writer.writeU32(*number);
    } else {
        const QByteArray utf8 = std::get<QString>(key).toUtf8();
        if (utf8.size() > 255)
            throw RecordBoxError(
                RecordBoxError::Kind::Type, "record box: a text key is longer than 255 bytes");
        writer.writeU8(kTextKey);
        writer.writeU8(quint8(utf8.size()));
        writer.writeBytes(utf8);
    }
    if (value)
        writer.writeBytes(*value);
    qToLittleEndian(quint32(frame.size() + 4), frame.data());
    writer.writeU32(crc32Ieee(frame.constData(), frame.size()));
    return frame;
}

std::unique_ptr<BoxFile> BoxFile::open(
    const QString &home, const QString &name, const BoxOpenOptions &options)
{
    std::unique_ptr<BoxFile> box(new BoxFile);
    box->m_home = home;
    box->m_name = name;
    box->m_options = options;
    box->m_path = QDir(home).filePath(name + QLatin1String(kExtension));

    if (!options.readOnly) {
        if (!QDir().mkpath(home))
            throw RecordBoxError(RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot create"), home));
        const QString lockPath = QDir(home).filePath(name + QStringLiteral(".lock"));
        box->m_lock = std::make_unique<Lock>();
        box->m_lock->fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (box->m_lock->fd < 0)
            throw RecordBoxError(
                RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot create"), lockPath));
        if (::flock(box->m_lock->fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                throw RecordBoxError(
                    RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot lock"), lockPath));
            char holder[64] = {};
            const ssize_t n = ::pread(box->m_lock->fd, holder, sizeof holder - 1, 0);
            const QString pid
                = n > 0 ? QString::fromLatin1(holder).section(QLatin1Char('\n'), 0, 0) : QString();
            throw RecordBoxError(RecordBoxError::Kind::Locked,
                QStringLiteral("record box '%1' is in use by another running program (pid %2)")
                    .arg(name, pid.isEmpty() ? QStringLiteral("unknown") : pid)
                    .toStdString());
        }
        // Who holds it, for the message above.
        const QByteArray holder = QByteArray::number(::getpid()) + '\n';
        if (::ftruncate(box->m_lock->fd, 0) != 0
            || ::pwrite(box->m_lock->fd, holder.constData(), size_t(holder.size()), 0) < 0) {
            // Informational only.
        }
    }

    QFile file(box->m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw RecordBoxError(
                RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot read"), box->m_path));
        const QByteArray bytes = file.readAll();
        file.close();
        box->replay(bytes);
        if (box->m_recovery.damagedOffset >= 0 && !options.readOnly)
            box->setDamageAside(bytes);
    }

    if (!options.readOnly) {
        box->m_fd = ::open(
            QFile::encodeName(box->m_path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (box->m_fd < 0)
            throw RecordBoxError(
                RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot open"), box->m_path));
        // Skipped frames stay in the file until it is rewritten with the good
        // ones only; the next open would set them aside once more otherwise.
        if (box->m_recovery.innerRanges > 0)
            box->compact();
        else
            box->compactIfWorthIt();
    }
    return box;
}

BoxFile::~BoxFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {
// One frame as found at a place in the file.
struct FrameAt {
    enum Status { Good, BadBody, BadLength } status = BadLength;
    qsizetype length = 0;
    BoxKey key;
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
};

FrameAt readFrameAt(const char *data, qsizetype size, qsizetype pos)
{
    FrameAt frame;
    const qsizetype left = size - pos;
    if (left < 4)
        return frame;
    frame.length = qsizetype(qFromLittleEndian<quint32>(data + pos));
    if (frame.length < kMinFrame || frame.length > left)
        return frame;
    frame.status = FrameAt::BadBody;
    const qsizetype bodyEnd = pos + frame.length - 4;
    if (crc32Ieee(data + pos, frame.length - 4) != qFromLittleEndian<quint32>(data + bodyEnd))
        return frame;
    qsizetype cursor = pos + 5;
    const quint8 kind = quint8(data[pos + 4]);
    if (kind == kIntKey && cursor + 4 <= bodyEnd) {
        frame.key = qFromLittleEndian<quint32>(data + cursor);
        cursor += 4;
    } else if (kind == kTextKey && cursor + 1 + quint8(data[cursor]) <= bodyEnd) {
        const qsizetype n = quint8(data[cursor]);
        frame.key = QString::fromUtf8(data + cursor + 1, n);
        cursor += 1 + n;
    } else {
        return frame;
    }
    frame.status = FrameAt::Good;
    frame.valueBegin = cursor;
    frame.valueEnd = bodyEnd;
    return frame;
}
} // namespace

void BoxFile::replay(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        FrameAt frame = readFrameAt(data, size, pos);
        if (frame.status != FrameAt::Good) {
            // A damaged length or body must not hide the records after it:
            // the next offset where a whole frame reads and checks is where
            // good frames go on. Everything before it is set aside.
            qsizetype next = pos + 1;
            while (next < size && readFrameAt(data, size, next).status != FrameAt::Good)
                ++next;
            if (m_recovery.damagedOffset < 0)
                m_recovery.damagedOffset = pos;
            m_recovery.damagedBytes += next - pos;
            m_recovery.damaged.push_back({ pos, next - pos });
            if (next < size)
                ++m_recovery.innerRanges;
            else
                m_recovery.tailDamaged = true;
            pos = next;
            continue;
        }
        QByteArray value(data + frame.valueBegin, frame.valueEnd - frame.valueBegin);
        if (frame.valueBegin == frame.valueEnd)
            m_entries.erase(frame.key);
        else if (m_entries.empty()
            || m_entries.rbegin()->first < frame.key) // a compacted file is in key order
            m_entries.emplace_hint(m_entries.end(), std::move(frame.key), std::move(value));
        else
            m_entries.insert_or_assign(std::move(frame.key), std::move(value));
        ++m_frames;
        pos += frame.length;
    }
    m_recovery.records = qsizetype(m_entries.size());
}

void BoxFile::setDamageAside(const QByteArray &bytes)
{
    QString side = m_path + QStringLiteral(".damaged");
    for (int i = 1; QFile::exists(side); ++i)
        side = m_path + QStringLiteral(".damaged.%1").arg(i);
    QFile out(side);
    bool ok = out.open(QIODevice::WriteOnly);
    for (const BoxRecovery::Range &range : m_recovery.damaged) {
        if (ok)
            ok = out.write(bytes.constData() + range.offset, range.size) == range.size;
    }
    if (!ok || !out.flush() || ::fsync(out.handle()) != 0)
        throw RecordBoxError(
            RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot keep the damaged part in"), side));
    out.close();
    m_recovery.sideFile = side;
    // Only a damaged tail: cut the file back to its last good frame so new
    // frames follow good ones. Damage inside is rewritten away once the box
    // is open for writing (open() compacts it).
    if (m_recovery.innerRanges == 0
        && ::truncate(QFile::encodeName(m_path).constData(), off_t(m_recovery.damagedOffset)) != 0)
        throw RecordBoxError(RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot repair"), m_path));
    syncDirectory(m_home);
}

void BoxFile::append(const QByteArray &frame)
{
    if (m_fd < 0)
        throw RecordBoxError(RecordBoxError::Kind::Io, "record box: opened read-only");
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    if (!writeAll(m_fd, frame.constData(), frame.size()) || ::fdatasync(m_fd) != 0) {
        const std::string error = ioError(QStringLiteral("cannot write"), m_path);
        if (before >= 0 && ::ftruncate(m_fd, before) != 0) {
            // The torn frame stays; the next open sets it aside.
        }
        throw RecordBoxError(RecordBoxError::Kind::Io, error);
    }
    ++m_frames;
}

const QByteArray *BoxFile::value(const BoxKey &key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

void BoxFile::put(const BoxKey &key, const QByteArray &value)
{
    append(encodeFrame(key, &value));
    m_entries.insert_or_assign(key, value);
    compactIfWorthIt();
}

void BoxFile::remove(const BoxKey &key)
{
    if (!m_entries.contains(key))
        return;
    append(encodeFrame(key, nullptr));
    m_entries.erase(key);
    compactIfWorthIt();
}

void BoxFile::compactIfWorthIt()
{
    const qsizetype dead = m_frames - qsizetype(m_entries.size());
    if (dead >= m_options.compactMinDeadFrames && dead > qsizetype(m_entries.size()))
        compact();
}

void BoxFile::compact()
{
    if (m_fd < 0)
        throw RecordBoxError(RecordBoxError::Kind::Io, "record box: opened read-only");
    const QString temp = m_path + QStringLiteral(".compacting");
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw RecordBoxError(RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot create"), temp));
    QByteArray chunk;
    bool ok = true;
    for (const auto &[key, value] : m_entries) {
        chunk.append(encodeFrame(key, &value));
        if (chunk.size() >= (1 << 20)) {
            ok = writeAll(fd, chunk.constData(), chunk.size());
            chunk.clear();
            if (!ok)
                break;
        }
    }
    ok = ok && writeAll(fd, chunk.constData(), chunk.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const std::string error = ioError(QStringLiteral("cannot compact"), m_path);
        ::unlink(tempName.constData());
        throw RecordBoxError(RecordBoxError::Kind::Io, error);
    }
    syncDirectory(m_home);
    // The old handle points at the replaced file.
    ::close(m_fd);
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_fd < 0)
        throw RecordBoxError(RecordBoxError::Kind::Io, ioError(QStringLiteral("cannot open"), m_path));
    m_frames = qsizetype(m_entries.size());
}
