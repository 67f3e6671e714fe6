#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The routes of the window, their guards and the history of paths.
//
// A path that no route matches exactly goes to "/not-found". The page stack of a path holds one
// page per route whose segments lead the path's segments, shortest first, so "/" lies beneath
// every page and its sign-in listener stays alive. Guards run on every navigation and whenever
// `authenticated` changes: "/" sends a signed-in user to "/home"; "/home" and "/persons" send
// anyone else to "/". A guard's redirect replaces the current history entry.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by MyApp")
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    Q_PROPERTY(QString title READ title NOTIFY pathChanged)
    Q_PROPERTY(QStringList pageStack READ pageStack NOTIFY pathChanged)
    // The pages above "/" (empty while "/" itself is shown).
    Q_PROPERTY(QStringList upperPages READ upperPages NOTIFY pathChanged)
    Q_PROPERTY(QStringList history READ history NOTIFY pathChanged)
    Q_PROPERTY(bool authenticated READ authenticated WRITE setAuthenticated NOTIFY authenticatedChanged)

public:
    explicit Router(QObject *parent = nullptr);

    QString path() const { return m_history.last(); }
    QString title() const { return titleOf(path()); }
    QStringList pageStack() const { return pageStackOf(path()); }
    QStringList upperPages() const;
    QStringList history() const { return m_history; }
    bool authenticated() const { return m_authenticated; }
    void setAuthenticated(bool authenticated);

    // Goes to a path as a new history entry (the guards may send it on).
    Q_INVOKABLE void navigate(const QString &path);
    // Back to the previous entry; false when there is none.
    Q_INVOKABLE bool back();

    static QStringList routePaths();
    Q_INVOKABLE static bool hasRoute(const QString &path);
    // The page title, looked up anew at each call.
    Q_INVOKABLE static QString titleOf(const QString &path);
    // Whether the page is shown in the frame (every page but "/").
    Q_INVOKABLE static bool showsFrame(const QString &path);
    Q_INVOKABLE static QStringList pageStackOf(const QString &path);

signals:
    void pathChanged();
    void authenticatedChanged();

private:
    // The not-found redirect and the guards applied to a wanted path.
    QString resolve(QString path) const;
    void setCurrent(const QString &path, bool replace);

    QStringList m_history;
    bool m_authenticated = false;
};
