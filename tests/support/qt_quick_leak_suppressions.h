#pragma once
// For the leak checker, in test programs that draw Qt Quick views with the
// software renderer: Qt 6.4 keeps the textures, canvas pictures and painter
// buffers of a window past its end, freed only by the process exit. Only Qt's
// own allocations are listed; a leak whose stack reaches our code still fails.
// Include from exactly one file of a test program.
// The leak checker looks this name up; it has to be reserved.
extern "C" const char *__lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:QSGTexture::QSGTexture\n"
           "leak:QImageData::create\n"
           "leak:QPixmap::fromImage\n"
           "leak:QRasterPaintEngine\n"
           "leak:QBezier::addToPolygon\n"
           "leak:QQuickContext2D\n"
           "leak:QQuickCanvasItem\n";
}
