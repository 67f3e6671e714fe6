#pragma once

#include "state/cubit.h"
#include "state/general_search_cubit/general_search_state.h"

#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The search requests of one page: the page frame makes one per page, the application bar's
// search control feeds it, and a screen that searches follows it (runs its search on each
// GeneralSearchMakeSearch, then calls searchExecuted).
//
// From QML: GeneralSearchCubit { currentPath: router.path } publishes the placeholder once
// the object is complete; from C++ the constructor with a path does it at once.
class GeneralSearchCubit
    : public CubitBase,
      public Cubit<GeneralSearchCubit, GeneralSearchInit, GeneralSearchChangedPlaceholder,
                   GeneralSearchMakeSearch, GeneralSearchExecuted>,
      public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString currentPath READ currentPath WRITE setCurrentPath NOTIFY currentPathChanged)
    // The kind of the state, which the views compare; `stateName` is its name, as the logs and
    // tests read it.
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The placeholder while the state is GeneralSearchChangedPlaceholder, else empty.
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY stateChanged)
    // The text of the request while the state is GeneralSearchMakeSearch, else empty.
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)

public:
    // The states, in their order.
    enum Status { Init, ChangedPlaceholder, MakeSearch, Executed };
    Q_ENUM(Status)

    explicit GeneralSearchCubit(QObject *parent = nullptr);
    GeneralSearchCubit(const QString &currentPath, QObject *parent);

    QString currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path);
    Status status() const { return kind<Status>(); }
    QString placeholder() const;
    QString text() const;

    Q_INVOKABLE void notifySearch(const QString &text);
    Q_INVOKABLE void searchExecuted();

    // The placeholder of a route path; exact comparison, empty for paths without one.
    static QString placeholderFor(const QString &path);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void currentPathChanged();

private:
    void publishPlaceholder();

    QString m_currentPath;
    bool m_complete = false;
};
