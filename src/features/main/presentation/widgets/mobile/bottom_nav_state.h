#pragma once
// The phone set's frame around its three shell pages: a bottom bar with home,
// search and profile. It highlights the section the shell shows and switches
// sections with a cleared stack, as the desktop side menu does.
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Router;

struct BottomNavEntry {
    QString text;
    QString icon; // asset path
    QString path;
};

class BottomNavState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightedChanged)
    Q_PROPERTY(QVariantList entries READ entryList CONSTANT)
    // The shell frame this bar belongs to; 0 follows the router's current shell.
    Q_PROPERTY(int shellId MEMBER m_shellId)
public:
    explicit BottomNavState(QObject *parent = nullptr);
    explicit BottomNavState(Router &router, QObject *parent = nullptr);

    static const QList<BottomNavEntry> &entries();

    int highlightedIndex() const { return m_highlighted; }
    Q_INVOKABLE void tapIndex(int index);

signals:
    void highlightedChanged();

private:
    QVariantList entryList() const;
    int shell() const;
    // Follows the shell's first page while the shell is on top; a page
    // pushed above it leaves the highlight where it was.
    void follow();

    QPointer<Router> m_router;
    int m_highlighted = 0;
    int m_shellId = 0;
};
