#include "viewer_cli.h"

#include "test_paths.h"

#include <QProcessEnvironment>

void startViewerCli(QProcess &process, const QString &home, const QString &serviceUrl,
    const QString &clientKey, const QStringList &args, const QString &stateHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(
        QStringLiteral("XDG_STATE_HOME"), stateHome.isEmpty() ? home + QStringLiteral("/state") : stateHome);
    env.insert(QStringLiteral("ORLAVO_TOKEN_STORE"), QStringLiteral("file"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process.setProcessEnvironment(env);
    process.start(QString::fromLatin1(kCliBin),
        QStringList { QStringLiteral("--service-url"), serviceUrl, QStringLiteral("--client-key"), clientKey }
            + args);
}
