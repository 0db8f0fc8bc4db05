#include "core/utils/host_probe.h"

#include <QCoro/QCoroSignal>
#include <QHostInfo>
#include <QPointer>
#include <memory>

HostProbeResult classifyHostInfo(const QHostInfo &info)
{
    if (info.error() != QHostInfo::NoError)
        return HostProbeResult::NetworkError;
    const QList<QHostAddress> addresses = info.addresses();
    if (addresses.isEmpty() || addresses.first().toString().isEmpty())
        return HostProbeResult::NoAddress;
    return HostProbeResult::Reached;
}

namespace {
// Holds the answer until the awaiting coroutine reads it.
class LookupWaiter : public QObject {
    Q_OBJECT
public:
    HostProbeResult result = HostProbeResult::NetworkError;
    bool finished = false;
signals:
    void done();
};
} // namespace

QCoro::Task<HostProbeResult> probeHost(QString host)
{
    auto waiter = std::make_unique<LookupWaiter>();
    QPointer<LookupWaiter> target(waiter.get());
    QHostInfo::lookupHost(host, waiter.get(), [target](const QHostInfo &info) {
        if (!target)
            return;
        target->result = classifyHostInfo(info);
        target->finished = true;
        emit target->done();
    });
    // An address literal may be answered before we wait.
    if (!waiter->finished)
        co_await qCoro(waiter.get(), &LookupWaiter::done);
    co_return waiter->result;
}

#include "host_probe.moc"
