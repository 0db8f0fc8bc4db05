// Wire records read from service-shaped JSON and written back, driven by the
// case files in tests/data/records/*.json. Each case names a record, gives its
// input and says what must come out:
//   "output": the exact JSON written back (key order included),
//   "expect": {JSON pointer: value} checks on the written JSON,
//   "size":   {JSON pointer: array length},
//   "absent": [JSON pointers that must not exist],
//   "error":  text the FormatError must contain (where it points at).
#include "core/json/json.h"
#include "features/main/data/model/record_decoders.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(Json)

class TestRecordsWire : public QObject {
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<Json>("spec");
        const QDir dir(QString::fromUtf8(kTestDataDir) + QStringLiteral("/records"));
        const auto files = dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const Json cases = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
            for (const Json &c : cases) {
                const std::string row = name.toStdString() + ": " + c.at("case").get<std::string>();
                QTest::newRow(row.c_str()) << c;
            }
        }
    }

    void decode()
    {
        QFETCH(Json, spec);
        const std::string record = spec.at("record").get<std::string>();
        const auto decoder = recordDecoders().find(record);
        QVERIFY2(decoder != recordDecoders().end(), record.c_str());

        Json out;
        try {
            out = decoder->second(spec.at("input"));
        } catch (const FormatError &e) {
            QVERIFY2(spec.contains("error"), (std::string("unexpected FormatError: ") + e.what()).c_str());
            const std::string wanted = spec["error"].get<std::string>();
            QVERIFY2(std::string(e.what()).find(wanted) != std::string::npos,
                (std::string("error was: ") + e.what() + "\nwanted: " + wanted).c_str());
            return;
        }
        QVERIFY2(!spec.contains("error"), ("no error, got " + out.dump()).c_str());

        if (spec.contains("output"))
            QCOMPARE(QString::fromStdString(out.dump()), QString::fromStdString(spec["output"].dump()));
        if (spec.contains("expect")) {
            for (const auto &[pointer, wanted] : spec["expect"].items()) {
                const Json::json_pointer at(pointer);
                QVERIFY2(out.contains(at), ("missing " + pointer + " in " + out.dump()).c_str());
                QCOMPARE(QString::fromStdString(out[at].dump()), QString::fromStdString(wanted.dump()));
            }
        }
        if (spec.contains("size")) {
            for (const auto &[pointer, wanted] : spec["size"].items()) {
                const Json::json_pointer at(pointer);
                QVERIFY2(out.contains(at) && out[at].is_array(),
                    ("no array at " + pointer + " in " + out.dump()).c_str());
                QCOMPARE(out[at].size(), wanted.get<size_t>());
            }
        }
        if (spec.contains("absent")) {
            for (const Json &pointer : spec["absent"]) {
                const Json::json_pointer at(pointer.get<std::string>());
                QVERIFY2(!out.contains(at),
                    ("unexpected " + pointer.get<std::string>() + " in " + out.dump()).c_str());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordsWire)
#include "test_records_wire.moc"
