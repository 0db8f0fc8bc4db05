#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts orlavo-cli in `process` as the viewer runs it beside the app: its data and config
// folders under `home`, its state folder (where the token file lives) under `stateHome`
// (`home`/state when empty), tokens in a plain file, no session bus.
void startViewerCli(QProcess &process, const QString &home, const QString &serviceUrl,
    const QString &clientKey, const QStringList &args, const QString &stateHome = {});
