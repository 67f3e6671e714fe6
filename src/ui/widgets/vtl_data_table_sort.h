#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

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
    // The advance of the widest text in each of the first `columns` cells over every one of
    // `rows` (lists of cells), drawn in `font`; absent cells count as empty.
    Q_INVOKABLE static QVariantList columnTextWidths(const QVariantList &rows, int columns, const QFont &font);
};

// Rows for VtlDataTable held in C++, for lists too long to hand over as a script array: the
// table asks only for the rows it draws. Each row is its list of cell texts ("cells" role).
// sortBy() orders the rows without copying them; sourceRow() tells which row, in the order they
// were set, stands at a place.
class VtlTableModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CellsRole = Qt::UserRole + 1 };

    explicit VtlTableModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_order.size()); }
    // Replaces every row, in the given order.
    void setRows(QList<QStringList> rows);
    // Replaces every row, ordered as sortBy(column, ascending, kind) would, in one reset.
    void setRowsSorted(QList<QStringList> rows, int column, bool ascending, VtlTableSort::Kind kind);
    Q_INVOKABLE void setRowsFromList(const QVariantList &rows);
    Q_INVOKABLE QStringList cells(int row) const;
    Q_INVOKABLE int sourceRow(int row) const;
    // Orders the rows by the texts of `column` (compareString for Text, numbers first for Number).
    Q_INVOKABLE void sortBy(int column, bool ascending, VtlTableSort::Kind kind = VtlTableSort::Text);
    // VtlTableSort::columnTextWidths over every row.
    Q_INVOKABLE QVariantList columnTextWidths(int columns, const QFont &font) const;

signals:
    void countChanged();

private:
    static QList<int> orderOf(const QList<QStringList> &rows, int column, bool ascending, VtlTableSort::Kind kind);
    void replaceRows(QList<QStringList> rows, std::optional<QList<int>> order);

    QList<QStringList> m_rows;
    QList<int> m_order;
};

// Plain console lines from QML, exactly as given (console.log would prefix its category).
class VtlConsole : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VtlConsole(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static void info(const QString &line);
    // A line of the developer log (off unless switched on).
    Q_INVOKABLE static void developer(const QString &line);
};
