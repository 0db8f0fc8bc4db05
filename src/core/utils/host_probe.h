#pragma once
// The connectivity probe of the phone splash: a name look-up of a well-known host.
#include <QCoro/QCoroTask>
#include <QString>

enum class HostProbeResult {
    Reached, // at least one address, the first with a non-empty form
    NoAddress, // answered, but with nothing usable
    NetworkError, // the look-up failed: no connection (or no such host)
};

// Classifies a finished look-up.
class QHostInfo;
HostProbeResult classifyHostInfo(const QHostInfo &info);

QCoro::Task<HostProbeResult> probeHost(QString host);
