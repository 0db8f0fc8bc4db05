#include "core/local_storage/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QtGlobal>

namespace {
// The names of the app's own files, here and in the folder they came from.
const char *const kOwnNames[] = { "tokens.json", "tokens.lock", "player-memory.json", "state.conf",
    "announcements-opened.json", "watching-hidden.json" };

QMutex g_mutex;
QHash<QString, QString> g_resolved; // where each own file is used from in this run, by its new path

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Rename where it can, else copy beside the target and rename that: the old
// file goes only once the new one is complete.
bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    const QString temp = to + QStringLiteral(".moving");
    QFile::remove(temp);
    if (!QFile::copy(from, temp))
        return false;
    if (!QFile::rename(temp, to)) {
        QFile::remove(temp);
        return false;
    }
    QFile::remove(from);
    return true;
}

// Where an own file is to be used from now on, after moving it out of the
// downloads' folder where an earlier version kept it.
QString placeOwnFile(const QString &name, const QString &dir, const QString &path)
{
    const QString old
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name;
    if (cleanAbsolute(old) == cleanAbsolute(path) || !QFileInfo(old).isFile() || QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(dir)) {
        qWarning().noquote() << "cannot create" << dir << "; keeping" << old;
        return old;
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!moveFile(old, path)) {
        // Keep using the old place rather than start without the file.
        qWarning().noquote() << "cannot move" << old << "to" << path << "; keeping it where it is";
        return old;
    }
    return path;
}
} // namespace

QString AppPaths::stateDirectory()
{
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg)
        ? xdg
        : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/orlavo");
}

QString AppPaths::ownFile(const QString &name)
{
    const QString dir = stateDirectory();
    const QString path = dir + QLatin1Char('/') + name;
    const QMutexLocker lock(&g_mutex);
    if (const auto it = g_resolved.constFind(path); it != g_resolved.constEnd())
        return *it;
    const QString chosen = placeOwnFile(name, dir, path);
    g_resolved.insert(path, chosen);
    return chosen;
}

bool AppPaths::isOwnFile(const QString &path)
{
    const QString candidate = cleanAbsolute(path);
    const QString dir = cleanAbsolute(stateDirectory());
    for (const char *name : kOwnNames) {
        if (candidate == dir + QLatin1Char('/') + QLatin1String(name))
            return true;
    }
    // One that could not be moved is still used where it was.
    const QMutexLocker lock(&g_mutex);
    for (const QString &used : std::as_const(g_resolved)) {
        if (candidate == cleanAbsolute(used))
            return true;
    }
    return false;
}
