#include "config/router/navigation_keys.h"

#include "config/app_providers.h"
#include "config/router/router.h"
#include "core/utils/key_mapper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QShortcut>

void NavigationKeys::attach(QQuickWindow *window)
{
    if (!window || window->findChild<NavigationKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new NavigationKeys(window);
}

NavigationKeys::NavigationKeys(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    // Keys reach the root item only when every item from the focus up let
    // them pass; the back button is taken by no item, so it is seen first.
    window->contentItem()->installEventFilter(this);
    window->installEventFilter(this);

    auto *search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    connect(search, &QShortcut::activated, this, [this] {
        // Under an open popup the page stays as it is.
        if (!focusInPopup())
            Router::instance().focusSearch();
    });
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
    connect(quit, &QShortcut::activated, this, [this] {
        if (QQuickWindow *w = this->window())
            w->close();
    });
}

bool NavigationKeys::isBackKey(const QKeyEvent &event, bool inTextField)
{
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier)
        return true;
    if (event.key() == Qt::Key_Backspace && event.modifiers() == Qt::NoModifier)
        return !inTextField;
    return event.key() == Qt::Key_Back || event.matches(QKeySequence::Back);
}

bool NavigationKeys::isHelpKey(const QKeyEvent &event, bool inTextField)
{
    if (event.key() == Qt::Key_F1 && event.modifiers() == Qt::NoModifier)
        return true;
    // "?" comes with Shift on most layouts ("؟" on a Persian one); typed into
    // a field it is a letter.
    return KeyMapper::latinKey(event) == Qt::Key_Question
        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !inTextField;
}

const QList<NavigationKeys::HelpSection> &NavigationKeys::help()
{
    static const QList<HelpSection> sections {
        { QStringLiteral("همه صفحه‌ها"),
            {
                { QStringLiteral("Tab / Shift+Tab"), QStringLiteral("رفتن بین دکمه‌ها") },
                { QStringLiteral("Enter / Space"), QStringLiteral("زدن دکمه") },
                { QStringLiteral("Esc / Alt+← / Backspace"), QStringLiteral("بازگشت") },
                { QStringLiteral("Ctrl+F"), QStringLiteral("جستجو") },
                { QStringLiteral("F11"), QStringLiteral("تمام صفحه") },
                { QStringLiteral("Ctrl+Q"), QStringLiteral("بستن برنامه") },
                { QStringLiteral("? / F1"), QStringLiteral("راهنمای کلیدها") },
            } },
        { QStringLiteral("پخش ویدیو"),
            {
                { QStringLiteral("Space"), QStringLiteral("پخش و توقف") },
                { QStringLiteral("← / →"), QStringLiteral("۱۵ ثانیه عقب و جلو") },
                { QStringLiteral("↑ / ↓"), QStringLiteral("بلندی صدا") },
                { QStringLiteral("M"), QStringLiteral("بی‌صدا") },
                { QStringLiteral("F"), QStringLiteral("تمام صفحه") },
                { QStringLiteral("Esc"), QStringLiteral("خروج از تمام صفحه") },
                { QStringLiteral("[ / ]"), QStringLiteral("سرعت کمتر و بیشتر") },
                { QStringLiteral("C"), QStringLiteral("زیرنویس بعدی") },
                { QStringLiteral("A"), QStringLiteral("صدای بعدی") },
            } },
    };
    return sections;
}

QQuickWindow *NavigationKeys::window() const
{
    return qobject_cast<QQuickWindow *>(m_window.data());
}

bool NavigationKeys::focusInTextField() const
{
    const QQuickWindow *w = window();
    const QQuickItem *focus = w ? w->activeFocusItem() : nullptr;
    return focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
}

bool NavigationKeys::focusInPopup() const
{
    const QQuickWindow *w = window();
    for (const QQuickItem *i = w ? w->activeFocusItem() : nullptr; i; i = i->parentItem())
        if (i->inherits("QQuickOverlay"))
            return true;
    return false;
}

bool NavigationKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        return false;
    QQuickWindow *w = window();
    if (!w)
        return false;
    if (watched == w->contentItem() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F11 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            AppProviders::instance().toolBarProvider()->toggleFullScreen(w);
            key->accept();
            return true;
        }
        if (!key->isAutoRepeat() && isHelpKey(*key, focusInTextField())) {
            Router::instance().toggleKeysHelp();
            key->accept();
            return true;
        }
        if (Router::instance().keysHelpShown() && key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            Router::instance().setKeysHelpShown(false);
            key->accept();
            return true;
        }
        // An open popup closes by its own keys; the page under it stays.
        if (key->isAutoRepeat() || focusInPopup() || !isBackKey(*key, focusInTextField()))
            return false;
        Router::instance().backRoute();
        key->accept();
        return true;
    }
    if (watched == w && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        Router::instance().backRoute();
        event->accept();
        return true;
    }
    return false;
}
