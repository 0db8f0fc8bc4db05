#include "core/network/network_proxy.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

void NetworkProxy::apply(const QString &mode, const QString &host, int port)
{
    if (mode == QLatin1String("none")) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    if (mode == QLatin1String("manual") && !host.isEmpty() && port > 0 && port <= 65535) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port)));
        return;
    }
    // Setting an application proxy turns the system's off: back to it.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QNetworkProxy NetworkProxy::forUrl(const QString &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(url)));
    return proxies.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
}
