// The record box: the exact bytes of download records and frames, replay after
// a crash or damage, the lock against a second program, compaction.
#include "core/local_storage/record_box.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"
#include "features/main/data/data_source/local/video_storage.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The spaces in the test data only group the bytes for the reader and are removed before decoding.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Puts the type byte 32, which is the 20 at the start of the hex rows, before the fields, because
// the adapter writes only what follows it.
QByteArray encodeValue(const DownloadsModel &record)
{
    QByteArray bytes;
    BinaryWriter writer(bytes);
    writer.writeU8(32);
    DownloadsModelAdapter().write(writer, record);
    return bytes;
}

// The reverse of encodeValue. The type byte is checked here and not in the adapter, so the row
// with another record type gets its Type error from this function.
DownloadsModel decodeValue(const QByteArray &bytes)
{
    BinaryReader reader(bytes.constData(), bytes.size());
    if (reader.readU8() != 32)
        throw RecordBoxError(RecordBoxError::Kind::Type, "not a download record");
    return DownloadsModelAdapter().read(reader);
}

// Sets id, title and address and leaves the other stored fields null.
DownloadsModel titled(const QString &id, const QString &title)
{
    DownloadsModel r;
    r.id = id;
    r.title = title;
    r.downloadUrl = QStringLiteral("http://files.example/v/%1.mp4").arg(id);
    return r;
}

// The adapter must be registered before the box is opened, because opening replays the stored
// records. The store goes away on return and the caller owns the box. Letting go of that pointer
// closes the box and releases its lock, which is why the tests put boxes in inner blocks.
std::unique_ptr<RecordBox<DownloadsModel>> openBox(const QString &home, BoxOpenOptions options = {})
{
    RecordBoxStore store(home);
    store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
    return store.openBox<DownloadsModel>(QStringLiteral("video-storage"), options);
}

// A file that cannot be opened gives an empty array, so a comparison with expected bytes fails
// instead of the helper.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The default mode replaces the whole file, and Append adds to its end. A failed check here
// returns only from this helper, though the test is still marked as failed.
void writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    QVERIFY(f.open(mode));
    QCOMPARE(f.write(bytes), bytes.size());
}
} // namespace

// Most tests write through one box, let it go and open the same directory again, so what they
// check has been through the file and its replay. Others edit the raw bytes between the two
// openings to imitate a crash or damage.
class TestDownloadsRecordBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crcMatchesTheStandardCheckValue()
    {
        QCOMPARE(crc32Ieee("123456789", 9), 0xCBF43926u);
        // Split input continues the same checksum.
        QCOMPARE(crc32Ieee("6789", 4, crc32Ieee("12345", 5)), 0xCBF43926u);
    }

    // A value is the type byte, the number of fields, then an index and a kind for each field.
    // Kind 00 is null and has no content. Kind 04 is text, with a four-byte little-endian length
    // before its UTF-8 bytes.
    void recordBytes_data()
    {
        QTest::addColumn<DownloadsModel>("record");
        QTest::addColumn<QByteArray>("bytes");

        // Two leading bytes and six fields of two bytes each make the 14.
        QTest::newRow("all six fields null: 14 bytes")
            << DownloadsModel() << hex("20 06  00 00  01 00  02 00  03 00  04 00  05 00");

        DownloadsModel movie;
        movie.id = QStringLiteral("8812");
        movie.fileSize = QStringLiteral("1.2G");
        QTest::newRow("text fields with their byte length")
            << movie
            << hex("20 06  00 04 04000000 38383132  01 00  02 04 04000000 312e3247  03 00  04 00  05 00");

        // Four letters of two bytes each, so the length field holds 8.
        DownloadsModel persian;
        persian.title = QStringLiteral("سلام");
        QTest::newRow("Persian title: UTF-8 byte length, not characters")
            << persian << hex("20 06  00 00  01 04 08000000 d8b3d984d8a7d985  02 00  03 00  04 00  05 00");
    }

    void recordBytes()
    {
        QFETCH(DownloadsModel, record);
        QFETCH(QByteArray, bytes);
        // Writing and reading are each compared with the fixed bytes, not only with each other, so
        // the same mistake in both directions would still be seen. Hex text makes a difference
        // readable in the failure message.
        QCOMPARE(encodeValue(record).toHex(' '), bytes.toHex(' '));
        QCOMPARE(decodeValue(bytes), record);
    }

    void readingRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DownloadsModel>("expected");

        DownloadsModel four;
        // The count of 4 ends the record after index 3, and the fields that were not stored stay
        // null.
        four.id = QStringLiteral("12");
        four.downloadUrl = QStringLiteral("abc");
        QTest::newRow("count 4: fields 0 to 3 only")
            << hex("20 04  00 04 02000000 3132  01 00  02 00  03 04 03000000 616263") << four;

        // The text at index 9 has no field to go to, but it must still be read past by its length,
        // or the title after it would be read from the wrong place.
        DownloadsModel unknown;
        unknown.title = QStringLiteral("x");
        QTest::newRow("unknown index ignored, fields in any order")
            << hex("20 03  09 04 01000000 7a  01 04 01000000 78  00 00") << unknown;
    }

    void readingRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DownloadsModel, expected);
        const DownloadsModel r = decodeValue(bytes);
        QCOMPARE(r, expected);
        // The disk state is not one of the stored fields, so a record that has just been read
        // starts as not downloaded.
        QVERIFY(!r.isDownloaded);
    }

    // Read errors are for bytes that run out, Type errors for bytes that are present but of the
    // wrong kind.
    void unreadableRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        // The length promises 9 bytes and only two follow.
        QTest::newRow("ends inside a text")
            << hex("20 06  00 04 09000000 3132") << int(RecordBoxError::Kind::Read);
        QTest::newRow("ends before the count") << hex("20") << int(RecordBoxError::Kind::Read);
        QTest::newRow("ends after three fields")
            << hex("20 06  00 00  01 00  02 00") << int(RecordBoxError::Kind::Read);
        // Kind 03 is an integer, while field 0 holds text.
        QTest::newRow("an integer field") << hex("20 01  00 03 01000000") << int(RecordBoxError::Kind::Type);
        QTest::newRow("another record type") << hex("21 00") << int(RecordBoxError::Kind::Type);
    }

    void unreadableRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        try {
            decodeValue(bytes);
            // Reached only if nothing was thrown.
            QFAIL("read succeeded");
        } catch (const RecordBoxError &e) {
            QCOMPARE(int(e.kind), kind);
        }
    }

    void frameLayout()
    {
        QTemporaryDir home;
        // The temporary box is closed at the end of this statement, so the file is complete before
        // it is read.
        openBox(home.path())->put(QStringLiteral("9"), DownloadsModel());
        const QByteArray file = readFile(home.filePath(QStringLiteral("video-storage.box")));
        // The first four bytes are the length of the whole frame, 0x19 or 25, counting itself and
        // the checksum. Then come the key kind, the key length and the key "9". That is 7 bytes,
        // followed by 14 of value and 4 of checksum.
        const QByteArray body = hex("19000000  01  01 39") + hex("20 06 00 00 01 00 02 00 03 00 04 00 05 00");
        QCOMPARE(file.size(), 25);
        QCOMPARE(file.left(21).toHex(' '), body.toHex(' '));
        // The checksum covers everything before it, the length field included, and is stored in
        // little-endian order.
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 21), crc32Ieee(body.constData(), body.size()));
    }

    void putReplacesAndKeysComeInTextOrder()
    {
        QTemporaryDir home;
        {
            auto box = openBox(home.path());
            for (const char *key : { "120", "9", "1000" })
                box->put(QString::fromLatin1(key), titled(QString::fromLatin1(key), QStringLiteral("old")));
            // A second put under the same key. The newer value must win, both in the open box and
            // when the file is replayed.
            box->put(QStringLiteral("9"), titled(QStringLiteral("9"), QStringLiteral("new")));
            // Keys are compared as text, so "1000" comes before "120" and "9" is last. The number
            // order seen on screen is not made here.
            QCOMPARE(box->keys(), (QStringList { "1000", "120", "9" }));
        }
        auto box = openBox(home.path());
        QCOMPARE(box->keys(), (QStringList { "1000", "120", "9" }));
        const auto values = box->values();
        QCOMPARE(values.size(), size_t(3));
        // Values follow the key order, so index 2 belongs to key "9".
        QCOMPARE(values[2].title, std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(box->get(QStringLiteral("120"))->title, std::optional<QString>(QStringLiteral("old")));
        QVERIFY(!box->get(QStringLiteral("7")));
    }

    void nullKeyStoresNothing()
    {
        QTemporaryDir home;
        auto box = openBox(home.path());
        QVERIFY_THROWS_EXCEPTION(RecordBoxError, box->put(std::nullopt, DownloadsModel()));
        QVERIFY_THROWS_EXCEPTION(RecordBoxError, box->get(std::nullopt));
        QCOMPARE(box->size(), 0);
        // The refused put must fail before anything is appended, so the file is still empty.
        QCOMPARE(QFileInfo(box->file().filePath()).size(), 0);
    }

    // The program died in the middle of an append: every complete frame is
    // kept, the torn one is set aside and new frames follow the good ones.
    void tornLastFrameIsSetAside()
    {
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("video-storage.box"));
        {
            auto box = openBox(home.path());
            for (int i = 1; i <= 3; ++i)
                box->put(QString::number(i), titled(QString::number(i), QStringLiteral("t")));
        }
        // Where the complete frames end, and so where the torn one starts and the next append must
        // go.
        const qint64 good = QFileInfo(path).size();
        const QByteArray value = encodeValue(DownloadsModel());
        const QByteArray torn = BoxFile::encodeFrame(QStringLiteral("4"), &value);
        // The frame for key "4" with an empty record is 25 bytes long, and 20 of them reach the
        // file.
        writeFile(path, torn.left(torn.size() - 5), QIODevice::Append);
        {
            auto box = openBox(home.path());
            QCOMPARE(box->keys(), (QStringList { "1", "2", "3" }));
            QCOMPARE(box->file().recovery().damagedOffset, good);
            QCOMPARE(readFile(box->file().recovery().sideFile), torn.left(torn.size() - 5));
            // Opening cuts the file back to the last complete frame. Otherwise the new frame for
            // "4" would follow the torn bytes.
            QCOMPARE(QFileInfo(path).size(), good);
            box->put(QStringLiteral("4"), titled(QStringLiteral("4"), QStringLiteral("t")));
        }
        auto box = openBox(home.path());
        QCOMPARE(box->keys(), (QStringList { "1", "2", "3", "4" }));
        // An offset of -1 means that replay found no damage.
        QCOMPARE(box->file().recovery().damagedOffset, -1);
    }

    // Wherever a frame's length or body is damaged, replay goes on at the next
    // offset where a whole frame reads and checks: only the damaged frames are
    // lost. The bytes in between are kept beside the box, and the box is left
    // holding the good frames.
    void damageIsSetAside_data()
    {
        QTest::addColumn<int>("frame"); // the first damaged frame of eleven, from 0
        QTest::addColumn<int>("at"); // offset inside it; -1: its last byte
        QTest::addColumn<QString>("op"); // xor, set, insert (that many bytes), zero (the lost frames)
        QTest::addColumn<int>("arg");
        QTest::addColumn<int>("lost"); // frames that cannot come back
        QTest::newRow("first length byte flipped") << 0 << 0 << "xor" << 0xFF << 1;
        QTest::newRow("16 bytes inserted in the first frame") << 0 << 6 << "insert" << 16 << 1;
        // The inserted bytes lie between two whole frames, so there is something to set aside but
        // no record is lost.
        QTest::newRow("16 bytes inserted between frames") << 3 << 0 << "insert" << 16 << 0;
        QTest::newRow("second length flipped") << 1 << 0 << "xor" << 0xFF << 1;
        // A length of 3 is smaller than the four-byte length field itself, so it cannot be used to
        // step to the next frame.
        QTest::newRow("second length too small") << 1 << 0 << "set" << 3 << 1;
        // Changes the third length byte, which adds more than 8 million to the length, far beyond
        // the end of the file.
        QTest::newRow("second length past the end") << 1 << 2 << "set" << 0x7f << 1;
        // The length is still right here, so only the checksum shows that the value has changed.
        QTest::newRow("flipped value byte") << 1 << 20 << "xor" << 0x55 << 1;
        QTest::newRow("unknown key kind") << 1 << 4 << "set" << 7 << 1;
        QTest::newRow("flipped checksum") << 1 << -1 << "xor" << 0xFF << 1;
        QTest::newRow("two frames zeroed") << 4 << 0 << "zero" << 0 << 2;
        QTest::newRow("last frame, no good frame after it") << 10 << 20 << "xor" << 0x55 << 1;
    }

    void damageIsSetAside()
    {
        QFETCH(int, frame);
        QFETCH(int, at);
        QFETCH(QString, op);
        QFETCH(int, arg);
        QFETCH(int, lost);
        constexpr int kRecords = 11;
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("video-storage.box"));
        QStringList all;
        {
            auto box = openBox(home.path());
            for (int i = 1; i <= kRecords; ++i) {
                // Two digits, so that key order is the order of the file.
                all << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
                box->put(all.last(), titled(all.last(), QStringLiteral("title")));
            }
        }
        const QByteArray clean = readFile(path);
        // Steps from frame to frame by the length at the start of each. The last entry is the end
        // of the file, which gives one more entry than there are records and lets starts[frame +
        // lost] work for the last frame too.
        std::vector<qsizetype> starts { 0 };
        while (starts.back() < clean.size())
            starts.push_back(starts.back() + qFromLittleEndian<quint32>(clean.constData() + starts.back()));
        QCOMPARE(starts.size(), size_t(kRecords + 1));

        QByteArray bytes = clean;
        const qsizetype offset = starts[frame];
        // An offset of -1 selects the byte just before the next frame, which is the last byte of
        // the checksum.
        const qsizetype place = at < 0 ? starts[frame + 1] - 1 : offset + at;
        if (op == QLatin1String("xor"))
            bytes[place] = char(bytes[place] ^ arg);
        else if (op == QLatin1String("set"))
            bytes[place] = char(arg);
        else if (op == QLatin1String("insert"))
            bytes.insert(place, QByteArray(arg, char(0xA5)));
        else
            bytes.replace(
                offset, starts[frame + lost] - offset, QByteArray(starts[frame + lost] - offset, '\0'));
        writeFile(path, bytes);
        // From the damaged frame's start to where the next good frame now begins.
        const QByteArray damaged
            = bytes.mid(offset, bytes.size() - clean.size() + starts[frame + lost] - offset);
        // The box as it should be after repair: the original bytes without the lost frames.
        const QByteArray repaired = clean.left(offset) + clean.mid(starts[frame + lost]);
        QStringList keys = all;
        keys.remove(frame, lost);

        {
            // The read-only opening has to come first, because the writable one below repairs the
            // file. It reports the same damage but creates no side file.
            auto box = openBox(home.path(), { .readOnly = true });
            QCOMPARE(box->keys(), keys);
            QCOMPARE(box->file().recovery().records, kRecords - lost);
            QCOMPARE(box->file().recovery().damagedOffset, offset);
            QCOMPARE(box->file().recovery().damagedBytes, qint64(damaged.size()));
            QVERIFY(box->file().recovery().sideFile.isEmpty());
            QCOMPARE(readFile(path), bytes); // read-only never repairs
        }
        {
            auto box = openBox(home.path());
            QCOMPARE(box->keys(), keys);
            // Nothing is lost: the damaged bytes are kept beside the box, byte for byte.
            QCOMPARE(readFile(box->file().recovery().sideFile), damaged);
            QCOMPARE(readFile(path), repaired);
            // An append after the repair shows that new frames join directly onto the kept ones.
            box->put(QStringLiteral("12"), titled(QStringLiteral("12"), QStringLiteral("title")));
        }
        // The next run finds a clean box and no second side file.
        auto box = openBox(home.path());
        QCOMPARE(box->keys(), keys + QStringList { "12" });
        QVERIFY(!box->file().recovery().isDamaged());
        // Still one side file after two writable openings, so the repair was not repeated.
        QCOMPARE(QDir(home.path()).entryList({ QStringLiteral("*.damaged*") }).size(), 1);
    }

    // Four flipped bytes inside record 500 of 1,000 cost that record only.
    void oneDamagedRecordAmongAThousand()
    {
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("video-storage.box"));
        {
            auto box = openBox(home.path());
            for (int i = 1; i <= 1000; ++i)
                box->put(QString::number(i), titled(QString::number(i), QStringLiteral("فیلم %1").arg(i)));
        }
        QByteArray bytes = readFile(path);
        qsizetype offset = 0;
        // Passes over the 499 frames before record 500, leaving offset at its first byte.
        for (int i = 1; i < 500; ++i)
            offset += qFromLittleEndian<quint32>(bytes.constData() + offset);
        const qsizetype length = qFromLittleEndian<quint32>(bytes.constData() + offset);
        // With a three-digit key the value starts at byte 9, so bytes 12 to 15 lie inside it. The
        // frame's own length is untouched.
        for (int i = 0; i < 4; ++i)
            bytes[offset + 12 + i] = char(~bytes[offset + 12 + i]);
        writeFile(path, bytes);

        auto box = openBox(home.path());
        QCOMPARE(box->size(), 999);
        QVERIFY(!box->contains(QStringLiteral("500")));
        QCOMPARE(box->get(QStringLiteral("1000"))->title, QStringLiteral("فیلم 1000"));
        QCOMPARE(box->file().recovery().records, 999);
        // The side file holds exactly the one damaged frame and nothing of its neighbours.
        QCOMPARE(readFile(box->file().recovery().sideFile), bytes.mid(offset, length));
    }

    void secondOpenerIsLockedOut()
    {
        QTemporaryDir home;
        {
            auto box = openBox(home.path());
            box->put(QStringLiteral("1"), titled(QStringLiteral("1"), QStringLiteral("a")));
            try {
                // The first box is still open in the same process, so the lock must also keep out
                // a second opener within one program.
                openBox(home.path());
                QFAIL("a second writer opened the box");
            } catch (const RecordBoxError &e) {
                QCOMPARE(e.kind, RecordBoxError::Kind::Locked);
                QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String("in use")));
            }
            // Inspecting without writing is allowed.
            QCOMPARE(openBox(home.path(), { .readOnly = true })->keys(), QStringList { "1" });
        }
        // The first box has been closed by the end of its block, so a writer can open it again and
        // finds the record.
        QCOMPARE(openBox(home.path())->keys(), QStringList { "1" });
    }

    // Another program holds the box, then dies without closing it.
    void lockDiesWithItsHolder()
    {
        QTemporaryDir home;
        // The pipe tells the parent when the child holds the box. Without it the parent could try
        // first and take the lock itself.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Never returns into the test framework.
            try {
                // The child keeps the box open while it pauses, so the lock stays held until the
                // process is killed.
                auto box = openBox(home.path());
                (void)!::write(ready[1], "x", 1);
                ::pause();
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(ready[1]); // a child that fails to open ends the read below
        char byte = 0;
        // Blocks until the child has written its byte. A result of 0 means that the child ended
        // without opening the box.
        const ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        QCOMPARE(got, ssize_t(1));
        try {
            openBox(home.path());
            QFAIL("opened a box held by another process");
        } catch (const RecordBoxError &e) {
            QCOMPARE(e.kind, RecordBoxError::Kind::Locked);
            // The message must name the process that holds the box, so the child's id is looked
            // for in it.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QString::number(child)), e.what());
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // SIGKILL runs no destructors, so the lock has to end with the process itself. The waitpid
        // before this makes sure the child is really gone.
        openBox(home.path())->put(QStringLiteral("1"), titled(QStringLiteral("1"), QStringLiteral("after")));
    }

    void compactionKeepsTheLatestValues()
    {
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("video-storage.box"));
        {
            // The high limit keeps automatic compaction from running, so the frame counts below
            // are exact.
            auto box = openBox(home.path(), { .compactMinDeadFrames = 1000000 });
            for (int round = 0; round < 50; ++round) {
                for (int key = 0; key < 4; ++key)
                    box->put(QString::number(key), titled(QString::number(key), QString::number(round)));
            }
            box->file().remove(QStringLiteral("3"));
            // 50 rounds of 4 keys make 200 frames, and the removal appends one more.
            QCOMPARE(box->file().frameCount(), 201);
            box->file().compact();
            // Only the latest values of keys 0, 1 and 2 are left. The removed key 3 needs no frame
            // once its old values are gone.
            QCOMPARE(box->file().frameCount(), 3);
            // Appends go to the new file.
            box->put(QStringLiteral("9"), titled(QStringLiteral("9"), QStringLiteral("after")));
        }
        QVERIFY(!QFile::exists(path + QStringLiteral(".compacting")));
        auto box = openBox(home.path());
        QCOMPARE(box->keys(), (QStringList { "0", "1", "2", "9" }));
        QCOMPARE(box->get(QStringLiteral("2"))->title, std::optional<QString>(QStringLiteral("49")));
        // The three compacted frames and the one appended afterwards.
        QCOMPARE(box->file().frameCount(), 4);
    }

    void compactsByItselfWhenMostFramesAreReplaced()
    {
        QTemporaryDir home;
        auto box = openBox(home.path(), { .compactMinDeadFrames = 10 });
        for (int i = 0; i < 30; ++i)
            box->put(QStringLiteral("1"), titled(QStringLiteral("1"), QString::number(i)));
        // Without compaction there would be 30 frames. One live frame and the ten dead ones
        // allowed make 11, so the count has to stay under 12.
        QVERIFY(box->file().frameCount() < 12);
        QCOMPARE(box->get(QStringLiteral("1"))->title, std::optional<QString>(QStringLiteral("29")));
    }

    void videoStorageOpensInTheBackground()
    {
        QTemporaryDir home;
        {
            // This box must be closed again before the storage starts, or the storage would find
            // it locked.
            auto box = openBox(home.path());
            box->put(QStringLiteral("5"), titled(QStringLiteral("5"), QStringLiteral("ready")));
        }
        VideoStorage storage(home.path());
        QVERIFY(!storage.box()); // never ready on return
        QSignalSpy opened(&storage, &VideoStorage::opened);
        QVERIFY(opened.wait(5000));
        QVERIFY(storage.box());
        QCOMPARE(
            storage.box()->get(QStringLiteral("5"))->title, std::optional<QString>(QStringLiteral("ready")));

        // The first storage still holds the lock, so the second must report the failure by its
        // signal and error text and leave its box null.
        VideoStorage second(home.path());
        QSignalSpy failed(&second, &VideoStorage::openFailed);
        QVERIFY(failed.wait(5000));
        QVERIFY(!second.box());
        QVERIFY(!second.errorText().isEmpty());
    }

    void videoStorageDestroyedWhileOpening()
    {
        QTemporaryDir home;
        // Each storage is destroyed as soon as it is made, most likely while its background
        // opening is still running.
        for (int i = 0; i < 5; ++i)
            VideoStorage storage(home.path());
        QCoreApplication::processEvents(); // the dropped results must not land anywhere
        VideoStorage storage(home.path());
        QSignalSpy opened(&storage, &VideoStorage::opened);
        QVERIFY(opened.wait(5000)); // and the lock was released each time
    }
};

QTEST_GUILESS_MAIN(TestDownloadsRecordBox)
#include "test_downloads_record_box.moc"
