#pragma once
// Which scene graph draws the windows. OpenGL on a real GPU; where OpenGL is
// only a CPU rasteriser (llvmpipe under Xvfb, a VM without a GPU driver) the
// software scene graph paints the same views several times faster, and the
// video view has a software path for it.
#include <QString>

namespace scene_graph {

enum class Backend { OpenGL, Software };

// True when GL_RENDERER names a renderer that draws on the CPU.
bool isSoftwareRasterizer(const QString &glRenderer);

// Pure decision. `platform`: the Qt platform name; `forced`: the value of
// ORLAVO_SCENEGRAPH ("opengl" or "software", else ignored); `glRenderer`:
// the probed GL_RENDERER, empty when no OpenGL context could be made.
Backend decide(const QString &platform, const QString &forced, const QString &glRenderer);

// Probes OpenGL once and sets the graphics API; call after the application
// object and before the first window.
Backend choose();

} // namespace scene_graph
