#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// compareString: `a` against `b` when ascending, `b` against `a` otherwise, by character codes
// (upper case before lower case, "10" before "9").
int compareString(bool ascending, const QString &a, const QString &b);

// Sorting for the callers of VtlDataTable, done in C++ so that lists of thousands of rows sort
// without a JS comparison per pair. Sorts are stable: equal keys keep their order.
class VtlTableSort : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Kind { Text, Number };
    Q_ENUM(Kind)

    explicit VtlTableSort(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static int compareString(bool ascending, const QString &a, const QString &b)
    {
        return ::compareString(ascending, a, b);
    }
    // The order of `keys` sorted as `kind` says: indices into `keys`. Number keys that are not
    // numbers (empty, missing) go after every number in either direction.
    Q_INVOKABLE static QList<int> sortedIndices(const QVariantList &keys, bool ascending,
                                                Kind kind = Text);
    // `rows` (lists of cells) sorted by the cells of `column`.
    Q_INVOKABLE static QVariantList sortRows(const QVariantList &rows, int column, bool ascending,
                                             Kind kind = Text);
};

// Plain console lines from QML, exactly as given (console.log would prefix its category).
class VtlConsole : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VtlConsole(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static void info(const QString &line);
};
