#include "core/utils/orientation.h"

#include <QJSEngine>
#include <QQmlEngine>

Orientation &Orientation::instance()
{
    static Orientation self;
    return self;
}

Orientation *Orientation::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void Orientation::setPreferredOrientations(Qt::ScreenOrientations orientations)
{
    m_preferred = orientations;
    ++m_requests;
}

void Orientation::requestPortrait()
{
    setPreferredOrientations(Qt::PortraitOrientation | Qt::InvertedPortraitOrientation);
}
