import QtQuick
import Vantrel

// The vehicle table: nine columns over the screen's VehiclesTableModel, which it sorts by each
// heading; a tap on a row (or Enter on it) asks for that vehicle's dialog.
VtlDataTable {
    id: table

    signal rowTapped(string vehicleId)

    columns: model ? model.columns : []
    accessibleName: "Vehicles"
    rowKey: (row) => model ? model.vehicleIdAt(row) : undefined
    onSort: (column, ascending) => model.sortColumn(column, ascending)
    onCellClicked: (row, column) => {
        const id = model.vehicleIdAt(row)
        if (id !== "")
            table.rowTapped(id)
    }
}
