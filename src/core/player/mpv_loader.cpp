#include "core/player/mpv_loader.h"

#include <QFile>
#include <QtGlobal>
#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>

namespace {
// Every libmpv function the program calls. Adding a call elsewhere means
// adding it here and below; the link fails until then.
#define ORLAVO_MPV_FUNCTIONS(X)                                                                              \
    X(mpv_command)                                                                                           \
    X(mpv_command_async)                                                                                     \
    X(mpv_create)                                                                                            \
    X(mpv_error_string)                                                                                      \
    X(mpv_free)                                                                                              \
    X(mpv_free_node_contents)                                                                                \
    X(mpv_get_property)                                                                                      \
    X(mpv_get_property_string)                                                                               \
    X(mpv_initialize)                                                                                        \
    X(mpv_observe_property)                                                                                  \
    X(mpv_render_context_create)                                                                             \
    X(mpv_render_context_free)                                                                               \
    X(mpv_render_context_render)                                                                             \
    X(mpv_render_context_set_update_callback)                                                                \
    X(mpv_render_context_update)                                                                             \
    X(mpv_set_option_string)                                                                                 \
    X(mpv_set_property_async)                                                                                \
    X(mpv_set_property_string)                                                                               \
    X(mpv_set_wakeup_callback)                                                                               \
    X(mpv_terminate_destroy)                                                                                 \
    X(mpv_wait_event)

struct Library {
// The macros take a function's name, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ORLAVO_MPV_POINTER(name) decltype(&::name) name = nullptr;
    ORLAVO_MPV_FUNCTIONS(ORLAVO_MPV_POINTER)
#undef ORLAVO_MPV_POINTER
    bool loaded = false;
    QString error;

    Library()
    {
        const QByteArray file = QFile::encodeName(MpvLoader::libraryName());
        // Lazy: binding all of its dependencies up front would cost the
        // first open of the player hundreds of milliseconds. Local: its
        // symbols must not stand in for anyone else's.
        void *handle = dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            error = QString::fromLocal8Bit(dlerror());
            warn();
            return;
        }
        // dlsym on the handle finds libmpv's own definitions, never the
        // forwarders below, even if the program exports them.
#define ORLAVO_MPV_RESOLVE(fn)                                                                               \
    fn = reinterpret_cast<decltype(fn)>(dlsym(handle, #fn));                                                 \
    if (!fn) {                                                                                               \
        error = QStringLiteral("%1 has no %2").arg(MpvLoader::libraryName(), QLatin1String(#fn));            \
        warn();                                                                                              \
        dlclose(handle);                                                                                     \
        return;                                                                                              \
    }
        ORLAVO_MPV_FUNCTIONS(ORLAVO_MPV_RESOLVE)
#undef ORLAVO_MPV_RESOLVE
        // NOLINTEND(bugprone-macro-parentheses)
        // Kept loaded for the rest of the run: the engine's threads may
        // outlive any one player.
        loaded = true;
    }

    void warn() const
    {
        qWarning("The video engine is not available: %s", qPrintable(error));
    }
};

const Library &library()
{
    static const Library lib;
    return lib;
}
} // namespace

namespace MpvLoader {
QString libraryName()
{
    const QString name = qEnvironmentVariable("ORLAVO_LIBMPV");
    return name.isEmpty() ? QStringLiteral("libmpv.so.2") : name;
}

bool ensureLoaded()
{
    return library().loaded;
}

QString errorString()
{
    return library().error;
}
} // namespace MpvLoader

// The forwarders, with the exact signatures of <mpv/client.h> and
// <mpv/render.h>. Without the library, creating a core fails as mpv itself
// fails (NULL), and so does everything else; nothing else can be reached
// without a core.
extern "C" {
mpv_handle *mpv_create(void)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_create() : nullptr;
}

const char *mpv_error_string(int error)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_error_string(error) : "the video engine is not available";
}

void mpv_free(void *data)
{
    const Library &lib = library();
    if (lib.loaded)
        lib.mpv_free(data);
}

void mpv_free_node_contents(mpv_node *node)
{
    const Library &lib = library();
    if (lib.loaded)
        lib.mpv_free_node_contents(node);
}

int mpv_initialize(mpv_handle *ctx)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_initialize(ctx) : MPV_ERROR_UNINITIALIZED;
}

void mpv_terminate_destroy(mpv_handle *ctx)
{
    const Library &lib = library();
    if (lib.loaded)
        lib.mpv_terminate_destroy(ctx);
}

int mpv_command(mpv_handle *ctx, const char **args)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_command(ctx, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_async(mpv_handle *ctx, uint64_t reply_userdata, const char **args)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_command_async(ctx, reply_userdata, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_get_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_get_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

char *mpv_get_property_string(mpv_handle *ctx, const char *name)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_get_property_string(ctx, name) : nullptr;
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_observe_property(mpv, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_set_option_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_async(
    mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_set_property_async(ctx, reply_userdata, name, format, data)
                      : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_string(mpv_handle *ctx, const char *name, const char *data)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_set_property_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d)
{
    const Library &lib = library();
    if (lib.loaded)
        lib.mpv_set_wakeup_callback(ctx, cb, d);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_wait_event(ctx, timeout) : nullptr;
}

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_render_context_create(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_free(mpv_render_context *ctx)
{
    const Library &lib = library();
    if (lib.loaded)
        lib.mpv_render_context_free(ctx);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_render_context_render(ctx, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_set_update_callback(
    mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx)
{
    const Library &lib = library();
    if (lib.loaded)
        lib.mpv_render_context_set_update_callback(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context *ctx)
{
    const Library &lib = library();
    return lib.loaded ? lib.mpv_render_context_update(ctx) : 0;
}
}
