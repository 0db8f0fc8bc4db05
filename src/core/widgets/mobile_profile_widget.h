#pragma once
// The sheet that confirms a deletion on the mobile list screens. Callers
// await showDeleteBottomSheet(name): true when the viewer confirms, null
// when they cancel or dismiss it. The window's MobileProfileDeleteSheet
// draws whatever request is open and answers through confirm()/dismiss().
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class MobileProfileWidget : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetName READ sheetName NOTIFY sheetChanged)
public:
    static constexpr const char *kLead = "مطمعن هستید که میخواهید";
    static constexpr const char *kTail = "را حذف کنید؟";
    static constexpr const char *kCancel = "انصراف";
    static constexpr const char *kDelete = "حذف";

    static MobileProfileWidget &instance();
    static MobileProfileWidget *create(QQmlEngine *, QJSEngine *);

    // One sheet at a time: opening a new one dismisses the one showing.
    QCoro::Task<QVariant> showDeleteBottomSheet(const QString &name);
    // The same for the views: the answer comes as sheetClosed(result).
    Q_INVOKABLE void open(const QString &name);

    // "حذف": closes the sheet with true.
    Q_INVOKABLE void confirm() { close(true); }
    // "انصراف", a tap outside, the back key: closes it with no result.
    Q_INVOKABLE void dismiss() { close(QVariant()); }

    bool sheetOpen() const { return m_open; }
    QString sheetName() const { return m_name; }

Q_SIGNALS:
    void sheetChanged();
    void sheetClosed(const QVariant &result);

private:
    explicit MobileProfileWidget(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    void close(const QVariant &result);

    bool m_open = false;
    QString m_name;
};
