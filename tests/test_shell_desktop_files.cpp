// The desktop entry and the software-centre metadata pass the validators the
// distributions run on them.
#include "test_paths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
QString packagingFile(const char *name)
{
    return QStringLiteral("%1/../../packaging/%2")
        .arg(QString::fromUtf8(kTestDataDir), QString::fromUtf8(name));
}
} // namespace

class TestShellDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void validators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate")
                                       << QStringList { packagingFile("app.orlavo.Orlavo.desktop") };
        QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                                  << QStringList { QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         packagingFile("app.orlavo.Orlavo.metainfo.xml") };
    }
    void validators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/setup.sh installs it)")));
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, args);
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
        // Warnings pass the exit code; the metadata should carry none either.
        QVERIFY2(!output.contains("W:") && !output.contains("E:") && !output.contains("warning"),
            output.constData());
    }
};

QTEST_GUILESS_MAIN(TestShellDesktopFiles)
#include "test_shell_desktop_files.moc"
