#pragma once
// A small set of ids, each with the time it was put in, kept in one JSON file
// among the app's own files: what this device alone remembers of a list (the
// announcements opened, the titles hidden from a row). The file is replaced
// whole on each change; one that cannot be read counts as empty.
#include <QHash>
#include <QString>

class StampedIdStore {
public:
    // `path`: the file; usually AppPaths::ownFile(name).
    explicit StampedIdStore(QString path);

    bool contains(const QString &id) const { return m_stamps.contains(id); }
    // When `id` was put in, in ms since the epoch; 0 when it is not here.
    qint64 stampOf(const QString &id) const { return m_stamps.value(id, 0); }
    const QHash<QString, qint64> &all() const { return m_stamps; }
    // Puts `id` in (again) at `atMs`, or now; false when the file could not be written.
    bool put(const QString &id, qint64 atMs = 0);

private:
    QString m_path;
    QHash<QString, qint64> m_stamps;
};
