/*
 * Checks the embedded resources to turn page names into loadable qrc URLs.
 */
#include "page_registry.h"

#include <QFile>

// Set it before QML loads: the CONSTANT properties reading it never notify.
bool PageRegistry::s_mobileLayout = false;

QUrl PageRegistry::pageUrl(const QString &page) const
{
    const QString root = QString::fromLatin1(kQmlRoot);
    const bool known
        = !page.isEmpty() && page.at(0).isUpper() && QFile::exists(root + page + QStringLiteral(".qml"));
    return QUrl(QStringLiteral("qrc") + root + (known ? page : QStringLiteral("RoutePlaceholderPage"))
        + QStringLiteral(".qml"));
}
