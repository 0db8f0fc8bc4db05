#pragma once
// Which scene graph draws the windows. OpenGL on a real GPU; where OpenGL is
// only a CPU rasteriser (llvmpipe under Xvfb, a VM without a GPU driver) the
// software scene graph paints the same views several times faster, and the
// video view has a software path for it.
//
// Asking OpenGL for its renderer loads the GL driver (Mesa: ~55 MB resident
// for the whole run, ~70 ms) into the process. A small program does it
// instead, once per display and driver; its answer is kept in the cache
// folder and asked again when the display or the driver changes.
#include <QString>

namespace scene_graph {

enum class Backend { OpenGL, Software };

// True when GL_RENDERER names a renderer that draws on the CPU.
bool isSoftwareRasterizer(const QString &glRenderer);

// Pure decision. `platform`: the Qt platform name; `forced`: the value of
// ORLAVO_SCENEGRAPH ("opengl" or "software", else ignored); `glRenderer`:
// the probed GL_RENDERER, empty when no OpenGL context could be made.
Backend decide(const QString &platform, const QString &forced, const QString &glRenderer);

struct Probe {
    // Prints "renderer NAME" for a context it made on this display, or "none".
    QString program;
    QString cacheFile; // the answers kept so far, one line per display
    QString display; // which display the answer is for
    QString driver; // what the answer depends on; another value asks again
    int timeoutMs = 10000;
};

struct ProbeResult {
    QString renderer; // empty: no OpenGL (none made, or the probe failed)
    bool fromCache = false;
    bool probeRan = false;
};

// The renderer for `probe.display` as kept in the cache for the same driver,
// else as the program answers now (then kept). A program that crashes,
// fails or prints nothing counts as no OpenGL and is kept as such; one that
// is missing or times out is asked again next time.
ProbeResult probedRenderer(const Probe &probe);

// The display and the driver of this process, from the window system's
// connection, the GL driver files and the variables that steer them;
// loads no GL driver. Needs the application object.
QString displayName();
QString driverFingerprint();

// Decides, sets the graphics API; call after the application object and
// before the first window. `probeProgram` empty: the one beside this
// program (or in its libexec folder).
Backend choose(const QString &probeProgram = {});

} // namespace scene_graph
