#include "core/widgets/mobile_profile_widget.h"

#include <QCoro/QCoroSignal>
#include <QJSEngine>

MobileProfileWidget &MobileProfileWidget::instance()
{
    static MobileProfileWidget widget;
    return widget;
}

MobileProfileWidget *MobileProfileWidget::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void MobileProfileWidget::open(const QString &name)
{
    if (m_open)
        dismiss();
    m_open = true;
    m_name = name;
    emit sheetChanged();
}

QCoro::Task<QVariant> MobileProfileWidget::showDeleteBottomSheet(const QString &name)
{
    open(name);
    // The object lives for the whole run; the first close after our open is ours.
    const QVariant result = co_await qCoro(this, &MobileProfileWidget::sheetClosed);
    co_return result;
}

void MobileProfileWidget::close(const QVariant &result)
{
    if (!m_open)
        return;
    m_open = false;
    emit sheetChanged();
    emit sheetClosed(result);
}
