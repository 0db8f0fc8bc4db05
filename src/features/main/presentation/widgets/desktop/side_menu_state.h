#pragma once
// What the desktop side menu highlights and where its entries lead. The QML
// menu only draws this and forwards taps.
#include "core/enums/page_name_enum.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class Router;

// Stores "" as both sign-in tokens.
void signOutTokens();

struct SideMenuEntry {
    PageNameEnum page;
    QString text;
    QString icon; // asset path
    QString path; // empty for sign-out
};

class SideMenuState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightedChanged)
    Q_PROPERTY(QVariantList entries READ entryList CONSTANT)
    // The shell frame this menu belongs to; 0 follows whatever shell the
    // router builds, starting again from home each time.
    Q_PROPERTY(int shellId READ shellId WRITE setShellId)
public:
    // QML builds one per shell frame on the program's router.
    explicit SideMenuState(QObject *parent = nullptr);
    SideMenuState(Router &router, std::function<void()> signOut, QObject *parent = nullptr);

    // In menu order; the last one is the sign-out entry.
    static const QList<SideMenuEntry> &entries();

    PageNameEnum highlighted() const { return m_highlighted; }
    int shellId() const { return m_shellId; }
    void setShellId(int id);
    int highlightedIndex() const;

    void tap(PageNameEnum page);
    Q_INVOKABLE void tapIndex(int index);

signals:
    void highlightedChanged();

private:
    QVariantList entryList() const;
    void setHighlighted(PageNameEnum page);
    // The section the shell started with (a window opened on the watch list
    // shows that entry), home when it started on any other page.
    void highlightStartOf(int shellId);
    // The highlighted entry tapped again: back to the section's first page
    // while pages sit above it, else that page reloaded.
    void backToSectionStart(const QString &path);

    QPointer<Router> m_router;
    std::function<void()> m_signOut;
    PageNameEnum m_highlighted = PageNameEnum::main;
    int m_shellId = 0;
};
