#include "core/json/json.h"

#include <QtTest>

class TestJsonValue : public QObject {
    Q_OBJECT
private slots:
    void keepsKeyOrderAndNumberKinds()
    {
        const Json j = Json::parse(R"({"b":12,"a":7.0,"c":7.5})");
        QCOMPARE(QString::fromStdString(j.dump()), QStringLiteral(R"({"b":12,"a":7.0,"c":7.5})"));
        QVERIFY(j["b"].is_number_integer());
        QVERIFY(j["a"].is_number_float());
    }
};

QTEST_GUILESS_MAIN(TestJsonValue)
#include "test_json_value.moc"
