#include "core/widgets/common.h"

#include "config/app_colors.h"
#include "config/router/router.h"
#include "core/widgets/snack_bar_queue.h"

namespace Common {
bool isLoggedIn(const QString &accessToken)
{
    if (!accessToken.isEmpty())
        return true;
    SnackBarQueue::instance().showSnackBar(
        QString::fromUtf8(kSignInNeeded), AppColors::color(AppColors::red40));
    return false;
}

EdgeInsets padding(std::optional<qreal> horizontal, qreal vertical)
{
    const qreal h = horizontal.value_or(kPagePadding);
    return { h, vertical, h, vertical };
}

QSizeF getScreenSize()
{
    const QWindow *window = Router::instance().rootWindow();
    return window ? QSizeF(window->size()) : QSizeF();
}
} // namespace Common
