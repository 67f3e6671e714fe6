import QtQuick
import QtQuick.Layouts
import Vantrel

// One of the vehicle dialog's four lookup dropdowns, items shown by name. With no items to offer
// it is disabled and says so: a vehicle cannot be sent without all four records.
Item {
    id: root

    property string label
    property string emptyHint
    property var items: []
    property var value: null
    readonly property bool empty: !items || items.length === 0

    signal changed(var item)

    implicitWidth: 380
    implicitHeight: box.implicitHeight + (hint.visible ? hint.implicitHeight : 0)
    Layout.fillWidth: true
    Layout.alignment: Qt.AlignTop

    MyDropDownFormField {
        id: box
        width: parent.width
        label: root.label
        items: root.items
        value: root.value
        textRole: "name"
        valueRole: "id"
        enabled: !root.empty
        opacity: enabled ? 1 : 0.5
        onChanged: (item) => root.changed(item)
    }
    Text {
        id: hint
        visible: root.empty
        anchors.top: box.bottom
        topPadding: 6
        leftPadding: 10
        width: parent.width
        textFormat: Text.PlainText
        text: root.emptyHint
        color: MyColors.dangerColor
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
