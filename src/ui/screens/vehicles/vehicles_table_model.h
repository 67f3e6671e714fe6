#pragma once

#include "state/vehicles_cubit/vehicles_cubit.h"
#include "ui/widgets/vtl_data_table_sort.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The rows of the vehicle list: a copy of the holder's loaded vehicles, nine cells each, taken
// anew on every loaded state. The table sorts this copy (sortBy), never the holder's list. Once
// sorted by a column, every new list is shown in that order too, so that the table's sort arrow
// stays true across reloads.
class VehiclesTableModel : public VtlTableModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VehiclesCubit *vehiclesCubit READ vehiclesCubit WRITE setVehiclesCubit NOTIFY vehiclesCubitChanged)
    Q_PROPERTY(QStringList columns READ columns CONSTANT)

public:
    explicit VehiclesTableModel(QObject *parent = nullptr) : VtlTableModel(parent) {}

    VehiclesCubit *vehiclesCubit() const { return m_cubit; }
    void setVehiclesCubit(VehiclesCubit *cubit);
    static QStringList columns();
    // The nine cell texts of a vehicle, absent texts as the empty text.
    static QStringList cellsOf(const Vehicle &vehicle);

    // The id of the vehicle shown at `row`; empty outside the rows.
    Q_INVOKABLE QString vehicleIdAt(int row) const;
    // Sorts by the column's text (compareString), now and for every new list.
    Q_INVOKABLE void sortColumn(int column, bool ascending);

signals:
    void vehiclesCubitChanged();

private:
    void takeLoadedList();

    QPointer<VehiclesCubit> m_cubit;
    QMetaObject::Connection m_connection;
    std::vector<QString> m_ids;
    // The column the user sorted by (-1: the loaded order) and its direction.
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};
