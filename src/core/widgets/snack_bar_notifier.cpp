#include "core/widgets/snack_bar_notifier.h"

SnackBarNotifier &SnackBarNotifier::instance()
{
    static SnackBarNotifier *notifier = new SnackBarNotifier;  // lives for the whole run
    return *notifier;
}

void SnackBarNotifier::show(const QString &text, const QColor &colour)
{
    m_lastText = text;
    m_lastColour = colour;
    ++m_count;
    Q_EMIT requested(text, colour);
}

void SnackBarNotifier::reset()
{
    m_lastText.clear();
    m_lastColour = QColor();
    m_count = 0;
}
