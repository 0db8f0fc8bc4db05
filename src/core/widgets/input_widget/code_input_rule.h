#pragma once
// What a one-time-code box does when its text changes: move on after one
// character, step back when emptied, and recognise a whole code pasted into
// one box.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CodeInputRule : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(InputWidget)
    QML_SINGLETON
public:
    enum Action { Nothing, FocusNext, DropFocus, FocusPrevious, Pasted };
    Q_ENUM(Action)

    using QObject::QObject;

    static Action onChanged(const QString &text, bool hasNext, bool hasPrevious);
    Q_INVOKABLE int codeBoxAction(const QString &text, bool hasNext, bool hasPrevious) const
    {
        return onChanged(text, hasNext, hasPrevious);
    }
};
