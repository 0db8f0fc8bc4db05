#pragma once
// The four shared notifiers, one instance each for the whole run, reachable
// from every QML page as AppProviders.toolBarProvider and so on.
#include "features/main/presentation/provider/download_manager_provider.h"
#include "features/main/presentation/provider/main_provider.h"
#include "features/main/presentation/provider/profile_provider.h"
#include "features/main/presentation/provider/tool_bar_provider.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class AppProviders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider CONSTANT)
    Q_PROPERTY(ProfileProvider *profileProvider READ profileProvider CONSTANT)
    Q_PROPERTY(DownloadManagerProvider *downloadManagerProvider READ downloadManagerProvider CONSTANT)
    Q_PROPERTY(ToolBarProvider *toolBarProvider READ toolBarProvider CONSTANT)
public:
    static AppProviders &instance();
    static AppProviders *create(QQmlEngine *, QJSEngine *);

    // Each is created on its first use and lives until the process ends.
    MainProvider *mainProvider();
    ProfileProvider *profileProvider();
    DownloadManagerProvider *downloadManagerProvider();
    // Null until something first asked for it; it reads the settings then.
    DownloadManagerProvider *existingDownloadManagerProvider() const { return m_downloads; }
    ToolBarProvider *toolBarProvider();

private:
    explicit AppProviders(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    MainProvider *m_main = nullptr;
    ProfileProvider *m_profile = nullptr;
    DownloadManagerProvider *m_downloads = nullptr;
    ToolBarProvider *m_toolBar = nullptr;
};
