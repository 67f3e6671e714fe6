import QtQuick
import QtQuick.Layouts
import Vantrel

// The content of the pools side sheet: the "Pool" group with one chip per pool of the working list
// (chosen when the grid's selection holds it), then the filter button. The button hands
// {"PoolId": the first chosen pool's id} on, or {} when no chip is chosen (which shows every
// pool again), and closes the sheet.
ColumnLayout {
    id: root
    objectName: "poolsFilterSheet"

    property var pools: []
    property FilterSelection selectedFilters: null

    signal filterRequested(var filter)

    function buildFilterGroups() {
        return [{
            title: "Pool",
            filters: pools.map(pool => ({
                label: pool.name,
                value: pool.id,
                filterName: "PoolId",
                selected: selectedFilters ? selectedFilters.containsValue("PoolId", pool.id) : false
            }))
        }]
    }

    function applyFilter() {
        const chosen = selectedFilters ? selectedFilters.filters : []
        VtlConsole.info(JSON.stringify(chosen.map(f => ({ label: f.label, value: f.value, filterName: f.filterName }))))
        const filter = {}
        for (const f of chosen) {
            if (!(f.filterName in filter))
                filter[f.filterName] = f.value
        }
        root.filterRequested(filter)
        Util.pop(root)
    }

    width: parent ? parent.width : 268
    spacing: 24

    Repeater {
        model: root.buildFilterGroups()
        delegate: FilterGroupContainer {
            required property var modelData
            Layout.fillWidth: true
            group: modelData
            selectedFilters: root.selectedFilters
        }
    }

    ConfirmButton {
        objectName: "poolsFilterApply"
        Layout.alignment: Qt.AlignHCenter
        title: MyLocalization.filterLabel.toUpperCase()
        onTap: root.applyFilter()
    }
}
