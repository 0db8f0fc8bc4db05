#pragma once
// The proxy every request of the program goes through (the service, pictures,
// downloads, crash reports): set once for the whole process, so a change
// reaches each QNetworkAccessManager with its next request.
#include <QNetworkProxy>
#include <QString>

namespace NetworkProxy {
// "system": the desktop's proxy (http_proxy, no_proxy and the like);
// "none": straight to the host; "manual": the HTTP proxy host:port, or the
// desktop's while host or port is missing. Loopback addresses never go
// through a proxy.
void apply(const QString &mode, const QString &host, int port);

// The proxy a request to `url` would take now.
QNetworkProxy forUrl(const QString &url);
} // namespace NetworkProxy
