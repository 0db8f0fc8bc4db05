#pragma once
// Loads one of the app's QML views from the views library (the module
// Orlavo, at qrc:/qt/qml/Orlavo/) into an offscreen window, with the app's
// C++ types (import Orlavo.Core) registered. Sibling views resolve as types
// of the module.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>
#include <memory>

class UiQmlLoader {
public:
    UiQmlLoader();
    ~UiQmlLoader();
    UiQmlLoader(const UiQmlLoader &) = delete;
    UiQmlLoader &operator=(const UiQmlLoader &) = delete;

    // Creates `file` (e.g. "CommonButton.qml") with `properties` set before
    // it completes, sized `size`, in a shown window. Null on failure; see
    // errorString().
    QQuickItem *load(const QString &file, const QVariantMap &properties, const QSize &size);
    QString errorString() const { return m_error; }
    QQuickWindow *window() { return m_window.get(); }
    QQmlEngine *engine() { return m_engine.get(); }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_item = nullptr;
    QString m_error;
};
