#pragma once
// The way non-UI code asks for a snack bar. The window connects to
// requested() and shows the text for three seconds; code without a window
// (the command-line companion, tests) reads the last request instead.
#include <QColor>
#include <QObject>
#include <QString>

class SnackBarNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastText READ lastText NOTIFY requested)
    Q_PROPERTY(QColor lastColour READ lastColour NOTIFY requested)
public:
    static SnackBarNotifier &instance();

    // Asks for a snack bar with `text` on `colour`.
    void show(const QString &text, const QColor &colour);

    QString lastText() const { return m_lastText; }
    QColor lastColour() const { return m_lastColour; }
    // Requests made since start (or since reset()).
    int requestCount() const { return m_count; }
    // Tests: forget the requests made so far.
    void reset();

Q_SIGNALS:
    void requested(const QString &text, const QColor &colour);

private:
    explicit SnackBarNotifier(QObject *parent = nullptr) : QObject(parent) {}

    QString m_lastText;
    QColor m_lastColour;
    int m_count = 0;
};
