#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Preferred screen orientations. Desktop windows do not rotate, so a request
// is only recorded; a phone build would forward it to the platform.
class Orientation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Orientation &instance();
    static Orientation *create(class QQmlEngine *, class QJSEngine *);

    void setPreferredOrientations(Qt::ScreenOrientations orientations);
    Qt::ScreenOrientations preferred() const { return m_preferred; }
    int requestCount() const { return m_requests; }

    // Portrait up and down, the only two the program allows.
    Q_INVOKABLE void requestPortrait();

private:
    explicit Orientation(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    Qt::ScreenOrientations m_preferred;
    int m_requests = 0;
};
