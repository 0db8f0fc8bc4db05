#include "core/widgets/scene_graph_backend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <dlfcn.h>

#ifdef ORLAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace scene_graph {

namespace {

    bool headless(const QString &platform)
    {
        return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    }

    bool isForced(const QString &forced)
    {
        return forced.compare(QLatin1String("opengl"), Qt::CaseInsensitive) == 0
            || forced.compare(QLatin1String("software"), Qt::CaseInsensitive) == 0;
    }

    // A kept answer: "renderer NAME" or "none".
    QString answerFor(const QString &renderer)
    {
        return renderer.isEmpty() ? QStringLiteral("none") : QStringLiteral("renderer ") + renderer;
    }

    QString rendererOf(const QString &answer)
    {
        static const QString kPrefix = QStringLiteral("renderer ");
        return answer.startsWith(kPrefix) ? answer.mid(kPrefix.size()).trimmed() : QString();
    }

    QStringList readCacheLines(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // A few displays at most; anything longer is not ours.
        return QString::fromUtf8(f.read(qint64(64) * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void keepAnswer(const Probe &probe, const QString &driverHash, const QString &answer)
    {
        QStringList lines;
        for (const QString &line : readCacheLines(probe.cacheFile)) {
            if (!line.startsWith(probe.display + QLatin1Char('\t')))
                lines << line;
        }
        lines << probe.display + QLatin1Char('\t') + driverHash + QLatin1Char('\t') + answer;
        QDir().mkpath(QFileInfo(probe.cacheFile).absolutePath());
        QSaveFile out(probe.cacheFile);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
            out.commit();
        }
    }

    QString fileStamp(const QString &path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            return {};
        return path + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
            + QString::number(info.lastModified().toMSecsSinceEpoch());
    }

    // The folder the system's libraries are loaded from (Qt's own).
    QString libraryDir()
    {
        Dl_info info {};
        if (dladdr(reinterpret_cast<void *>(&qVersion), &info) == 0 || !info.dli_fname)
            return {};
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
    }

#ifdef ORLAVO_HAVE_XCB
    // The X server's make and whether it can hand buffers to a GPU driver:
    // Xvfb offers GLX without DRI, a server on a GPU offers DRI2 or DRI3.
    QString xServerDescription()
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return {};
        const xcb_setup_t *setup = xcb_get_setup(connection);
        QString text = QString::fromLatin1(xcb_setup_vendor(setup), xcb_setup_vendor_length(setup))
            + QLatin1Char(' ') + QString::number(setup->release_number);
        static const char *const kExtensions[] = { "DRI3", "DRI2", "GLX" };
        xcb_query_extension_cookie_t cookies[std::size(kExtensions)];
        for (size_t i = 0; i < std::size(kExtensions); ++i)
            cookies[i] = xcb_query_extension(connection, uint16_t(qstrlen(kExtensions[i])), kExtensions[i]);
        for (size_t i = 0; i < std::size(kExtensions); ++i) {
            xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
            text += QLatin1Char(' ') + QLatin1String(kExtensions[i]) + QLatin1Char('=')
                + QLatin1Char(reply && reply->present ? '1' : '0');
            std::free(reply);
        }
        return text;
    }
#endif

    QString defaultProbeProgram()
    {
        const QString dir = QCoreApplication::applicationDirPath();
        for (const QString &candidate : { dir + QStringLiteral("/orlavo-gl-probe"),
                 dir + QStringLiteral("/../libexec/orlavo/orlavo-gl-probe") }) {
            if (QFileInfo(candidate).isExecutable())
                return QDir::cleanPath(candidate);
        }
        return {};
    }

} // namespace

bool isSoftwareRasterizer(const QString &glRenderer)
{
    static const char *const kNames[]
        = { "llvmpipe", "softpipe", "software rasterizer", "swrast", "swr", "basic render driver" };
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

ProbeResult probedRenderer(const Probe &probe)
{
    const QString driverHash = QString::fromLatin1(
        QCryptographicHash::hash(probe.driver.toUtf8(), QCryptographicHash::Sha1).toHex());
    for (const QString &line : readCacheLines(probe.cacheFile)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 3 && fields[0] == probe.display && fields[1] == driverHash)
            return { rendererOf(fields[2]), true, false };
    }
    if (probe.program.isEmpty())
        return {};
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(probe.program, {});
    if (!process.waitForStarted(probe.timeoutMs))
        return {}; // nothing learned: ask again next time
    if (!process.waitForFinished(probe.timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return { {}, false, true };
    }
    QString renderer;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        const QString first
            = QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
        renderer = rendererOf(first);
    }
    keepAnswer(probe, driverHash, answerFor(renderer));
    return { renderer, false, true };
}

QString displayName()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return platform + QLatin1Char(' ') + qEnvironmentVariable("DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return platform + QLatin1Char(' ')
            + qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return platform;
}

QString driverFingerprint()
{
    QStringList parts;
    parts << QGuiApplication::platformName();
    static const char *const kVariables[]
        = { "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
              "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "__EGL_VENDOR_LIBRARY_DIRS",
              "LIBGL_DRIVERS_PATH", "QT_XCB_GL_INTEGRATION", "QT_OPENGL", "LD_LIBRARY_PATH" };
    for (const char *name : kVariables) {
        if (qEnvironmentVariableIsSet(name))
            parts << QLatin1String(name) + QLatin1Char('=') + qEnvironmentVariable(name);
    }
#ifdef ORLAVO_HAVE_XCB
    parts << xServerDescription();
#endif
    // The GPUs and their kernel drivers.
    const QDir drm(QStringLiteral("/sys/class/drm"));
    for (const QString &name : drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (name.contains(QLatin1Char('-')))
            continue; // a connector, not a device
        parts << name + QLatin1Char(' ')
                + QFileInfo(drm.filePath(name + QStringLiteral("/device/driver")))
                      .symLinkTarget()
                      .section(QLatin1Char('/'), -1);
    }
    QFile nvidia(QStringLiteral("/proc/driver/nvidia/version"));
    if (nvidia.open(QIODevice::ReadOnly))
        parts << QString::fromUtf8(nvidia.readLine());
    // The user-space drivers: an upgrade replaces these files.
    const QString lib = libraryDir();
    for (const char *file :
        { "/dri", "/libGLX_mesa.so.0", "/libGLX_nvidia.so.0", "/libEGL_mesa.so.0", "/libEGL_nvidia.so.0" })
        parts << fileStamp(lib + QLatin1String(file));
    parts << fileStamp(QStringLiteral("/usr/share/glvnd/egl_vendor.d"));
    return parts.join(QLatin1Char('\n'));
}

Backend choose(const QString &probeProgram)
{
    const QString platform = QGuiApplication::platformName();
    if (headless(platform))
        return Backend::Software;
    const QString forced = qEnvironmentVariable("ORLAVO_SCENEGRAPH");
    QString renderer;
    if (!isForced(forced)) {
        Probe probe;
        probe.program = probeProgram.isEmpty() ? defaultProbeProgram() : probeProgram;
        probe.cacheFile = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/orlavo/scene-graph");
        probe.display = displayName();
        probe.driver = driverFingerprint();
        renderer = probedRenderer(probe).renderer;
    }
    const Backend backend = decide(platform, forced, renderer);
    QQuickWindow::setGraphicsApi(
        backend == Backend::OpenGL ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software);
    return backend;
}

} // namespace scene_graph
