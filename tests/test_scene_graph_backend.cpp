// The scene graph choice: OpenGL only where a GPU draws it.
#include "core/widgets/scene_graph_backend.h"

#include <QTest>

using scene_graph::Backend;

class TestSceneGraphBackend : public QObject
{
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<Backend>("expected");
        QTest::newRow("gpu") << "xcb" << "" << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << Backend::OpenGL;
        QTest::newRow("nvidia") << "wayland" << "" << "NVIDIA GeForce RTX 3060/PCIe/SSE2" << Backend::OpenGL;
        QTest::newRow("llvmpipe") << "xcb" << "" << "llvmpipe (LLVM 15.0.6, 256 bits)" << Backend::Software;
        QTest::newRow("softpipe") << "xcb" << "" << "softpipe" << Backend::Software;
        QTest::newRow("no opengl") << "xcb" << "" << "" << Backend::Software;
        QTest::newRow("forced opengl on cpu") << "xcb" << "opengl" << "llvmpipe (LLVM 15.0.6, 256 bits)"
                                              << Backend::OpenGL;
        QTest::newRow("forced software on gpu") << "xcb" << "Software" << "AMD Radeon RX 6600" << Backend::Software;
        QTest::newRow("unknown force ignored") << "xcb" << "vulkan" << "AMD Radeon RX 6600" << Backend::OpenGL;
        QTest::newRow("offscreen") << "offscreen" << "opengl" << "AMD Radeon RX 6600" << Backend::Software;
    }
    void decide()
    {
        QFETCH(QString, platform);
        QFETCH(QString, forced);
        QFETCH(QString, renderer);
        QFETCH(Backend, expected);
        QCOMPARE(scene_graph::decide(platform, forced, renderer), expected);
    }
};

QTEST_GUILESS_MAIN(TestSceneGraphBackend)
#include "test_scene_graph_backend.moc"
