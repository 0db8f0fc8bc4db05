#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the desktop title bar shows above every page. The player hides it
// in full screen and shows it again when it leaves full screen or closes.
class ToolBarProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppProviders")
    Q_PROPERTY(bool isShow READ isShow WRITE setIsShow NOTIFY isShowChanged)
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

signals:
    void isShowChanged();

private:
    bool m_isShow = true;
};
