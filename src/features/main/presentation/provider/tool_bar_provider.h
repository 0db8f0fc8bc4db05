#pragma once
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// Whether the desktop title bar shows above every page. The player hides it
// in full screen and shows it again when it leaves full screen or closes.
// Also the desktop pages' full screen: the title bar's button and F11 both
// go through toggleFullScreen, so the bar's flag and the window agree.
class ToolBarProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppProviders")
    Q_PROPERTY(bool isShow READ isShow WRITE setIsShow NOTIFY isShowChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
public:
    explicit ToolBarProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    bool isShow() const { return m_isShow; }
    Q_INVOKABLE void setIsShow(bool flag)
    {
        if (m_isShow == flag)
            return;
        m_isShow = flag;
        emit isShowChanged();
    }

    bool fullScreen() const { return m_fullScreen; }
    // Full screen on or off for `window` (the root window).
    Q_INVOKABLE void toggleFullScreen(QWindow *window)
    {
        if (!window)
            return;
        m_fullScreen = !m_fullScreen;
        if (m_fullScreen)
            window->showFullScreen();
        else
            window->showNormal();
        emit fullScreenChanged();
    }

signals:
    void isShowChanged();
    void fullScreenChanged();

private:
    bool m_isShow = true;
    bool m_fullScreen = false;
};
