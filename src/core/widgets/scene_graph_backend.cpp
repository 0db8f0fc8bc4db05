#include "core/widgets/scene_graph_backend.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace scene_graph {

namespace {

bool headless(const QString &platform)
{
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QString probeRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

} // namespace

bool isSoftwareRasterizer(const QString &glRenderer)
{
    static const char *const kNames[] = {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr",
                                         "basic render driver"};
    const QString lower = glRenderer.toLower();
    for (const char *name : kNames) {
        if (lower.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

Backend decide(const QString &platform, const QString &forced, const QString &glRenderer)
{
    if (headless(platform))
        return Backend::Software; // no OpenGL window there at all
    if (forced.compare(QLatin1String("opengl"), Qt::CaseInsensitive) == 0)
        return Backend::OpenGL;
    if (forced.compare(QLatin1String("software"), Qt::CaseInsensitive) == 0)
        return Backend::Software;
    if (glRenderer.isEmpty() || isSoftwareRasterizer(glRenderer))
        return Backend::Software;
    return Backend::OpenGL;
}

Backend choose()
{
    const QString platform = QGuiApplication::platformName();
    const QString forced = qEnvironmentVariable("ORLAVO_SCENEGRAPH");
    // Probing costs a context: only when the answer depends on it.
    const bool needsProbe = !headless(platform) && forced.compare(QLatin1String("opengl"), Qt::CaseInsensitive) != 0
        && forced.compare(QLatin1String("software"), Qt::CaseInsensitive) != 0;
    const Backend backend = decide(platform, forced, needsProbe ? probeRenderer() : QString());
    if (!headless(platform)) {
        QQuickWindow::setGraphicsApi(backend == Backend::OpenGL ? QSGRendererInterface::OpenGL
                                                                : QSGRendererInterface::Software);
    }
    return backend;
}

} // namespace scene_graph
