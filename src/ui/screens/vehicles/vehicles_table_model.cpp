/*
 * Shows the cubit's loaded vehicles as rows of text, with their ids kept alongside in m_ids in
 * loaded order. Sorting rearranges the rows shown but not m_ids, so vehicleIdAt first maps the
 * shown row back through sourceRow. Each state change runs takeLoadedList, which rebuilds rows and
 * ids together and applies the last chosen sort again.
 */
#include "ui/screens/vehicles/vehicles_table_model.h"

void VehiclesTableModel::setVehiclesCubit(VehiclesCubit *cubit)
{
    if (cubit == m_cubit)
        return;
    // Otherwise a replaced cubit's state changes would still trigger rebuilds here.
    QObject::disconnect(m_connection);
    m_cubit = cubit;
    if (cubit)
        m_connection = connect(cubit, &CubitBase::stateChanged, this, &VehiclesTableModel::takeLoadedList);
    takeLoadedList();
    emit vehiclesCubitChanged();
}

QStringList VehiclesTableModel::columns()
{
    // cellsOf must give its cells in this same order, as both are matched by position.
    return {QStringLiteral("Display Name"), QStringLiteral("Licence Plate"), QStringLiteral("VIN"),
            QStringLiteral("Type"),         QStringLiteral("Model"),         QStringLiteral("Pool"),
            QStringLiteral("Vehicle Type"), QStringLiteral("General Status"), QStringLiteral("Availiability")};
}

QStringList VehiclesTableModel::cellsOf(const Vehicle &v)
{
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    return {text(v.displayName()), text(v.licencePlate()), text(v.vin()),
            text(v.type()),        text(v.model()),        text(v.poolName()),
            text(v.vehicleTypeName()), text(v.generalStatusName()), text(v.availability())};
}

QString VehiclesTableModel::vehicleIdAt(int row) const
{
    const int source = sourceRow(row);
    return source >= 0 && size_t(source) < m_ids.size() ? m_ids[size_t(source)] : QString();
}

void VehiclesTableModel::sortColumn(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    sortBy(column, ascending, VtlTableSort::Text);
}

void VehiclesTableModel::takeLoadedList()
{
    const VehiclesLoaded *loaded = m_cubit ? m_cubit->as<VehiclesLoaded>() : nullptr;
    // While loading, after an error or without a cubit, the previous rows and ids stay.
    if (!loaded)
        return;
    QList<QStringList> rows;
    rows.reserve(qsizetype(loaded->vehicles.size()));
    m_ids.clear();
    m_ids.reserve(loaded->vehicles.size());
    for (const Vehicle &vehicle : loaded->vehicles) {
        rows.append(cellsOf(vehicle));
        m_ids.push_back(vehicle.id());
    }
    if (m_sortColumn >= 0)
        setRowsSorted(std::move(rows), m_sortColumn, m_sortAscending, VtlTableSort::Text);
    else
        setRows(std::move(rows));
}
