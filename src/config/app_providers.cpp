#include "config/app_providers.h"

#include <QJSEngine>
#include <QQmlEngine>

AppProviders &AppProviders::instance()
{
    static AppProviders self;
    return self;
}

AppProviders *AppProviders::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

namespace {
template <class T> T *lazy(T *&slot, QObject *owner)
{
    if (!slot)
        slot = new T(owner);
    return slot;
}
} // namespace

MainProvider *AppProviders::mainProvider()
{
    return lazy(m_main, this);
}
ProfileProvider *AppProviders::profileProvider()
{
    return lazy(m_profile, this);
}
DownloadManagerProvider *AppProviders::downloadManagerProvider()
{
    return lazy(m_downloads, this);
}
ToolBarProvider *AppProviders::toolBarProvider()
{
    return lazy(m_toolBar, this);
}
