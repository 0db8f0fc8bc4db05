#include "core/utils/orientation.h"

#include <QJSEngine>
#include <QQmlEngine>

Orientation &Orientation::instance()
{
    // Never destroyed: a coroutine that waited on the player page may resume
    // while the program's statics go away and still ask for portrait.
    static Orientation *const self = new Orientation;
    return *self;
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
