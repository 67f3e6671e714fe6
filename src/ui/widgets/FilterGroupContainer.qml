import QtQuick
import QtQuick.Controls
import Vantrel

// A titled group of filter chips. `group` is { title, filters: [ { label, value, filterName,
// selected } ] } (or a FilterGroup); `selectedFilters` is the sheet's FilterSelection, shared by
// every group of the sheet. A chip starts chosen when its filter is selected; choosing appends
// the filter to selectedFilters, unchoosing removes the first equal one.
Column {
    id: root

    property var group: null
    property FilterSelection selectedFilters: null

    // A chip was switched: its filter (the group's own object) and its new state.
    signal filterToggled(var filter, bool selected)

    width: parent ? parent.width : implicitWidth
    spacing: 0

    Text {
        textFormat: Text.PlainText
        text: root.group ? root.group.title : ""
        color: MyColors.cardTextColor
        font.pixelSize: 14
        font.bold: true
        width: root.width
        elide: Text.ElideRight
    }

    Item { width: 1; height: 20 }

    Flow {
        width: root.width
        spacing: 8

        Repeater {
            model: root.group ? root.group.filters : []
            delegate: AbstractButton {
                id: chip
                required property var modelData
                required property int index
                checkable: true
                checked: modelData.selected === true
                focusPolicy: Qt.StrongFocus
                padding: 0
                leftPadding: 12
                rightPadding: 12
                implicitHeight: 32
                // A label too long for the sheet is cut with an ellipsis; the tooltip tells it whole.
                implicitWidth: Math.min(implicitContentWidth + leftPadding + rightPadding, root.width)
                hoverEnabled: true
                ToolTip.visible: (contentItem as Text).truncated && (hovered || visualFocus)
                ToolTip.text: String(modelData.label)
                ToolTip.delay: 500
                // A tip still waiting out its delay when the sheet goes away would open with no
                // window to show in.
                Component.onDestruction: if (visualFocus || hovered) ToolTip.hide()
                Accessible.role: Accessible.CheckBox
                Accessible.name: String(modelData.label)
                Accessible.checked: checked

                onToggled: {
                    // The group's own filter, not the delegate's copy of it.
                    const filters = root.group.filters
                    if (filters[index] !== undefined && typeof filters[index] === "object")
                        filters[index].selected = checked
                    if (root.selectedFilters)
                        root.selectedFilters.setSelected(modelData, checked)
                    root.filterToggled(filters[index] !== undefined ? filters[index] : modelData, checked)
                }
                Keys.onReturnPressed: toggle() || toggled()
                Keys.onEnterPressed: toggle() || toggled()

                contentItem: Text {
                    textFormat: Text.PlainText
                    text: (chip.checked ? "\u2713 " : "") + chip.modelData.label
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.Normal
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    radius: 16
                    color: chip.checked ? MyColors.accentColor : MyColors.darkBoxColor
                    border.width: chip.visualFocus ? 2 : 1
                    border.color: chip.visualFocus ? MyColors.textTitleColor : MyColors.darkBoxColor
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
