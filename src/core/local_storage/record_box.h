#pragma once
// The record box: named key-value boxes of typed records, one append-only file
// each. Every change is appended as a checksummed frame; opening a box replays
// its file, a later frame for a key replacing an earlier one.
//
// Frame: u32 LE length (whole frame) | key kind (0 int, 1 text) | key |
//        value (absent for a deletion) | u32 LE CRC-32 of everything before.
// Value: type byte (adapter type id + 32) followed by what the adapter writes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

class RecordBoxError : public std::runtime_error {
public:
    enum class Kind {
        Read, // the bytes of a value end early
        Type, // a value of the wrong kind, or a null key
        Locked, // another running program holds the box
        Io, // the file could not be read or written
    };
    RecordBoxError(Kind kind, const std::string &what)
        : std::runtime_error(what)
        , kind(kind)
    {
    }
    Kind kind;
};

// Writes the store's value kinds into a growing buffer.
class BinaryWriter {
public:
    explicit BinaryWriter(QByteArray &out)
        : m_out(out)
    {
    }
    void writeU8(quint8 value) { m_out.append(char(value)); }
    void writeU32(quint32 value);
    void writeBytes(const QByteArray &bytes) { m_out.append(bytes); }
    // Kind 0 (null) or kind 4 (text: u32 LE byte length, then UTF-8).
    void writeNullableText(const std::optional<QString> &text);

private:
    QByteArray &m_out;
};

// Reads them back; running past the end throws RecordBoxError(Read).
class BinaryReader {
public:
    BinaryReader(const char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }
    quint8 readU8();
    quint32 readU32();
    QByteArray readBytes(qsizetype count);
    std::optional<QString> readNullableText(); // other kinds throw RecordBoxError(Type)
    bool atEnd() const { return m_pos >= m_size; }

private:
    void need(qsizetype count) const;
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

template <class T> class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;
    virtual int typeId() const = 0;
    virtual T read(BinaryReader &reader) const = 0;
    virtual void write(BinaryWriter &writer, const T &value) const = 0;
};

// Integer keys sort before text keys; text keys by UTF-16 code units.
using BoxKey = std::variant<quint32, QString>;

quint32 crc32Ieee(const char *data, qsizetype size, quint32 crc = 0);

struct BoxOpenOptions {
    bool readOnly = false; // no lock, no repair, no writes: for inspecting a box in use
    // Compact when at least this many frames are replaced or deleted and they
    // outnumber the live records.
    qsizetype compactMinDeadFrames = 256;
};

// What replay found that was not a clean frame. Where a frame does not read
// or check, replay goes on at the next offset where one does; the bytes in
// between are set aside. Damage with no good frame after it is the tail.
struct BoxRecovery {
    struct Range {
        qint64 offset = 0;
        qint64 size = 0;
    };
    qint64 damagedOffset = -1; // first damaged byte; -1: the file was clean
    qint64 damagedBytes = 0; // in all
    std::vector<Range> damaged; // in file order; the tail, if any, last
    int innerRanges = 0; // damaged stretches with good frames after them
    bool tailDamaged = false;
    qsizetype records = 0; // records the replay gave back
    QString sideFile; // where the damaged bytes were moved (empty in read-only mode)

    bool isDamaged() const { return damagedOffset >= 0; }
};

// The untyped file behind a box: the in-memory index, the append handle and the lock.
class BoxFile {
public:
    static constexpr const char *kExtension = ".box";

    // Throws RecordBoxError (Locked, Io).
    static std::unique_ptr<BoxFile> open(
        const QString &home, const QString &name, const BoxOpenOptions &options = {});
    ~BoxFile();
    BoxFile(const BoxFile &) = delete;
    BoxFile &operator=(const BoxFile &) = delete;

    const QByteArray *value(const BoxKey &key) const;
    const std::map<BoxKey, QByteArray> &entries() const { return m_entries; }
    // Appended, flushed and synced before returning; throws RecordBoxError(Io).
    void put(const BoxKey &key, const QByteArray &value);
    void remove(const BoxKey &key);
    // Rewrites the file with one frame per live record (new file, fsync, rename).
    void compact();

    qsizetype frameCount() const { return m_frames; }
    const BoxRecovery &recovery() const { return m_recovery; }
    QString filePath() const { return m_path; }
    bool readOnly() const { return m_options.readOnly; }

    // One frame's bytes; a null value encodes a deletion.
    static QByteArray encodeFrame(const BoxKey &key, const QByteArray *value);

private:
    BoxFile() = default;
    void replay(const QByteArray &bytes);
    void setDamageAside(const QByteArray &bytes);
    void append(const QByteArray &frame);
    void compactIfWorthIt();

    QString m_home;
    QString m_name;
    QString m_path;
    BoxOpenOptions m_options;
    std::map<BoxKey, QByteArray> m_entries;
    qsizetype m_frames = 0;
    BoxRecovery m_recovery;
    int m_fd = -1;
    struct Lock;
    std::unique_ptr<Lock> m_lock;
};

// A box of T records under text keys, decoded through T's adapter.
template <class T> class RecordBox {
public:
    RecordBox(std::unique_ptr<BoxFile> file, std::shared_ptr<const TypeAdapter<T>> adapter)
        : m_file(std::move(file))
        , m_adapter(std::move(adapter))
    {
    }

    // The record or nothing; a null key or undecodable bytes throw RecordBoxError.
    std::optional<T> get(const std::optional<QString> &key) const
    {
        const QByteArray *bytes = m_file->value(textKey(key));
        if (!bytes)
            return std::nullopt;
        return decode(*bytes);
    }

    bool contains(const std::optional<QString> &key) const { return m_file->value(textKey(key)) != nullptr; }

    void put(const std::optional<QString> &key, const T &record)
    {
        const BoxKey k = textKey(key);
        QByteArray bytes;
        BinaryWriter writer(bytes);
        writer.writeU8(quint8(m_adapter->typeId() + 32));
        m_adapter->write(writer, record);
        m_file->put(k, bytes);
    }

    // Every record, in key order.
    std::vector<T> values() const
    {
        std::vector<T> out;
        out.reserve(m_file->entries().size());
        for (const auto &[key, bytes] : m_file->entries())
            out.push_back(decode(bytes));
        return out;
    }

    QStringList keys() const
    {
        QStringList out;
        for (const auto &entry : m_file->entries()) {
            if (const auto *text = std::get_if<QString>(&entry.first))
                out.append(*text);
        }
        return out;
    }

    qsizetype size() const { return qsizetype(m_file->entries().size()); }
    BoxFile &file() { return *m_file; }
    const BoxFile &file() const { return *m_file; }

private:
    static BoxKey textKey(const std::optional<QString> &key)
    {
        if (!key || key->isNull())
            throw RecordBoxError(RecordBoxError::Kind::Type, "record box: a null key cannot be used");
        return BoxKey(*key);
    }

    T decode(const QByteArray &bytes) const
    {
        BinaryReader reader(bytes.constData(), bytes.size());
        const int type = reader.readU8();
        if (type != m_adapter->typeId() + 32)
            throw RecordBoxError(RecordBoxError::Kind::Type,
                "record box: value of type " + std::to_string(type) + " where a record of type "
                    + std::to_string(m_adapter->typeId() + 32) + " was expected");
        return m_adapter->read(reader);
    }

    std::unique_ptr<BoxFile> m_file;
    std::shared_ptr<const TypeAdapter<T>> m_adapter;
};

// The store: a home directory and the adapters registered for record types.
class RecordBoxStore {
public:
    explicit RecordBoxStore(QString home)
        : m_home(std::move(home))
    {
    }
    QString home() const { return m_home; }

    template <class T> void registerAdapter(std::shared_ptr<const TypeAdapter<T>> adapter)
    {
        m_adapters[std::type_index(typeid(T))] = std::static_pointer_cast<const void>(adapter);
    }

    template <class T> bool hasAdapter() const { return m_adapters.contains(std::type_index(typeid(T))); }

    // Throws RecordBoxError; std::logic_error when T has no adapter.
    template <class T>
    std::unique_ptr<RecordBox<T>> openBox(const QString &name, const BoxOpenOptions &options = {}) const
    {
        const auto it = m_adapters.find(std::type_index(typeid(T)));
        if (it == m_adapters.end())
            throw std::logic_error("record box: no adapter registered for this record type");
        auto adapter = std::static_pointer_cast<const TypeAdapter<T>>(it->second);
        return std::make_unique<RecordBox<T>>(BoxFile::open(m_home, name, options), std::move(adapter));
    }

private:
    QString m_home;
    std::unordered_map<std::type_index, std::shared_ptr<const void>> m_adapters;
};
