#pragma once
// A seasons picker wired to a real box of download records in a temporary
// folder and to a router stand-in that records what was opened and closes the
// page a moment later, as a viewer leaving the player would.
#include "core/json/json.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/movie_details/seasons_picker.h"
#include "test_paths.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace seasonsfakes {

inline VideoContentModel fixture(const QString &name)
{
    QFile file(QString::fromUtf8(kTestDataDir) + QStringLiteral("/seasons/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return VideoContentModel::fromJson(Json::parse(file.readAll().toStdString()));
}

struct Opened {
    QString path;
    QVariant arguments;
};

class Harness {
public:
    // openNow: wait until the box has opened before handing out the picker.
    explicit Harness(bool openNow = true)
    {
        storage = std::make_unique<VideoStorage>(dir.path());
        if (openNow && !QTest::qWaitFor([this] { return storage->isOpen(); }, 5000))
            qFatal("video-storage did not open in %s", qPrintable(dir.path()));
        picker = std::make_unique<SeasonsPicker>(backend());
    }

    SeasonsPicker::Backend backend()
    {
        SeasonsPicker::Backend b;
        b.storage = [this] { return storage.get(); };
        b.nextRoute = [this](QString path, QVariant arguments) -> QCoro::Task<QVariant> {
            opened.append({ path, arguments });
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return QVariant();
        };
        b.openWait = std::chrono::milliseconds(3000);
        return b;
    }

    // Snack bars left by an earlier case would hide what this one shows.
    static void clearSnackBars()
    {
        SnackBarQueue &bars = SnackBarQueue::instance();
        while (bars.isVisible())
            bars.closeSnackBar();
    }

    QTemporaryDir dir;
    std::unique_ptr<VideoStorage> storage;
    QList<Opened> opened;
    std::unique_ptr<SeasonsPicker> picker;
};

// Waits for a task of the picker; the picker's tasks never throw.
template <class T> T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace seasonsfakes
