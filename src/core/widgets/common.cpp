#include "core/widgets/common.h"

#include "config/app_colors.h"
#include "core/widgets/snack_bar_queue.h"

namespace Common {
bool isLoggedIn(const QString &accessToken)
{
    if (!accessToken.isEmpty())
        return true;
    SnackBarQueue::instance().showSnackBar(QString::fromUtf8(kSignInNeeded), AppColors::color(AppColors::red40));
    return false;
}
} // namespace Common
