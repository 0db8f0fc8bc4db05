#pragma once
// Finds the QML file of a page class; pages not written yet show the
// placeholder page.
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class PageRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool mobileLayout READ mobileLayout CONSTANT)
    // The root window's flags, decided here: a `Qt.` enum looked up by a
    // QML binding costs milliseconds the first time, before the first frame.
    Q_PROPERTY(int windowFlags READ windowFlags CONSTANT)
public:
    explicit PageRegistry(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    static constexpr const char *kQmlRoot = ":/qt/qml/Orlavo/";
    Q_INVOKABLE QUrl pageUrl(const QString &page) const;

    static bool s_mobileLayout;
    bool mobileLayout() const { return s_mobileLayout; }
    int windowFlags() const
    {
        return s_mobileLayout ? int(Qt::Window) : int(Qt::Window | Qt::FramelessWindowHint);
    }
};
