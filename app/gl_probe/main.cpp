// Run by the app once per display and driver: makes an OpenGL context the
// way the scene graph would and prints its renderer ("renderer NAME"), or
// "none". The GL driver then loads into this short-lived process, not into
// an app that is going to draw in software.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QOpenGLContext context;
    QOffscreenSurface surface;
    const char *name = nullptr;
    if (context.create()) {
        surface.setFormat(context.format());
        surface.create();
        if (surface.isValid() && context.makeCurrent(&surface))
            name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    }
    if (name && *name)
        std::printf("renderer %s\n", name);
    else
        std::printf("none\n");
    std::fflush(stdout);
    if (QOpenGLContext::currentContext())
        context.doneCurrent();
    return 0;
}
