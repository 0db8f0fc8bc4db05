// The scene graph choice: OpenGL only where a GPU draws it.
#include "core/widgets/scene_graph_backend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using scene_graph::Backend;

namespace {
// A stand-in probe: a shell script that notes each run in `runs` first.
QString writeProbe(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\necho run >> '" + dir.filePath(QStringLiteral("runs")).toUtf8() + "'\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int runs(const QTemporaryDir &dir)
{
    QFile f(dir.filePath(QStringLiteral("runs")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}
} // namespace

class TestSceneGraphBackend : public QObject {
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<Backend>("expected");
        QTest::newRow("gpu") << "xcb"
                             << ""
                             << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << Backend::OpenGL;
        QTest::newRow("nvidia") << "wayland"
                                << ""
                                << "NVIDIA GeForce RTX 3060/PCIe/SSE2" << Backend::OpenGL;
        QTest::newRow("llvmpipe") << "xcb"
                                  << ""
                                  << "llvmpipe (LLVM 15.0.6, 256 bits)" << Backend::Software;
        QTest::newRow("softpipe") << "xcb"
                                  << ""
                                  << "softpipe" << Backend::Software;
        QTest::newRow("no opengl") << "xcb"
                                   << ""
                                   << "" << Backend::Software;
        QTest::newRow("forced opengl on cpu") << "xcb"
                                              << "opengl"
                                              << "llvmpipe (LLVM 15.0.6, 256 bits)" << Backend::OpenGL;
        QTest::newRow("forced software on gpu") << "xcb"
                                                << "Software"
                                                << "AMD Radeon RX 6600" << Backend::Software;
        QTest::newRow("unknown force ignored") << "xcb"
                                               << "vulkan"
                                               << "AMD Radeon RX 6600" << Backend::OpenGL;
        QTest::newRow("offscreen") << "offscreen"
                                   << "opengl"
                                   << "AMD Radeon RX 6600" << Backend::Software;
    }
    void decide()
    {
        QFETCH(QString, platform);
        QFETCH(QString, forced);
        QFETCH(QString, renderer);
        QFETCH(Backend, expected);
        QCOMPARE(scene_graph::decide(platform, forced, renderer), expected);
    }

    // The probe runs once per display and driver; later starts read its answer.
    void probeAnswerIsKeptPerDisplayAndDriver()
    {
        QTemporaryDir dir;
        scene_graph::Probe probe;
        probe.program = writeProbe(dir, QStringLiteral("probe"), "echo 'renderer AMD Radeon RX 6600'");
        probe.cacheFile = dir.filePath(QStringLiteral("cache/orlavo/scene-graph"));
        probe.display = QStringLiteral("xcb :0");
        probe.driver = QStringLiteral("amdgpu 1");

        auto result = scene_graph::probedRenderer(probe);
        QCOMPARE(result.renderer, QStringLiteral("AMD Radeon RX 6600"));
        QVERIFY(result.probeRan);
        result = scene_graph::probedRenderer(probe);
        QCOMPARE(result.renderer, QStringLiteral("AMD Radeon RX 6600"));
        QVERIFY(result.fromCache);
        QCOMPARE(runs(dir), 1);

        // Another display is asked on its own and does not push out the first.
        scene_graph::Probe other = probe;
        other.display = QStringLiteral("xcb :99");
        other.program = writeProbe(
            dir, QStringLiteral("probe-xvfb"), "echo 'renderer llvmpipe (LLVM 15.0.6, 256 bits)'");
        QCOMPARE(
            scene_graph::probedRenderer(other).renderer, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
        QCOMPARE(runs(dir), 2);
        QVERIFY(scene_graph::probedRenderer(probe).fromCache);
        QVERIFY(scene_graph::probedRenderer(other).fromCache);
        QCOMPARE(runs(dir), 2);

        // A new driver on the first display: asked again, and that answer kept.
        probe.driver = QStringLiteral("amdgpu 2");
        probe.program = writeProbe(dir, QStringLiteral("probe-new"), "echo none");
        result = scene_graph::probedRenderer(probe);
        QVERIFY(result.probeRan);
        QCOMPARE(result.renderer, QString());
        QCOMPARE(runs(dir), 3);
        QVERIFY(scene_graph::probedRenderer(probe).fromCache);
        QVERIFY(scene_graph::probedRenderer(other).fromCache);
        QCOMPARE(runs(dir), 3);
    }

    // What a probe that does not answer well leaves: no OpenGL (so the
    // software scene graph), kept or asked again next time.
    void probeFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("kept");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << true;
        QTest::newRow("error exit") << QByteArray("echo 'renderer Mesa Intel(R) UHD'; exit 3") << true;
        QTest::newRow("says nothing") << QByteArray("true") << true;
        QTest::newRow("says something else")
            << QByteArray("echo 'libGL error: failed to load driver'") << true;
        QTest::newRow("hangs") << QByteArray("exec sleep 30") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }
    void probeFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        scene_graph::Probe probe;
        probe.program = body.isEmpty() ? dir.filePath(QStringLiteral("no-such-probe"))
                                       : writeProbe(dir, QStringLiteral("probe"), body);
        probe.cacheFile = dir.filePath(QStringLiteral("scene-graph"));
        probe.display = QStringLiteral("xcb :0");
        probe.driver = QStringLiteral("i915");
        probe.timeoutMs = 500;

        const auto first = scene_graph::probedRenderer(probe);
        QCOMPARE(first.renderer, QString());
        QCOMPARE(scene_graph::decide(QStringLiteral("xcb"), QString(), first.renderer), Backend::Software);
        const auto second = scene_graph::probedRenderer(probe);
        QCOMPARE(second.renderer, QString());
        QCOMPARE(second.fromCache, kept);
        QCOMPARE(QFile::exists(probe.cacheFile), kept);
    }
};

QTEST_GUILESS_MAIN(TestSceneGraphBackend)
#include "test_scene_graph_backend.moc"
