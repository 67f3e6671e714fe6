import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

// A compact dropdown over options of { label, value }. `selected` starts at `value`, else at the
// first option's value; choosing an option sets it and emits changed(option) with the first option
// of that value.
ComboBox {
    id: root

    property var options: []
    property var value: undefined
    property var selected: undefined

    signal changed(var option)

    function indexOfSelected() {
        if (selected === undefined || !options)
            return -1
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === selected)
                return i
        }
        return -1
    }

    implicitWidth: 143
    implicitHeight: 50
    topInset: 0
    bottomInset: 0
    leftPadding: 14
    rightPadding: 38
    model: options
    currentIndex: indexOfSelected()
    displayText: currentIndex >= 0 && currentIndex < options.length ? options[currentIndex].label : ""
    Material.accent: MyColors.accentColor
    Accessible.name: displayText
    Keys.onReturnPressed: (event) => event.accepted = Util.passEnterToDialog(root)
    Keys.onEnterPressed: (event) => event.accepted = Util.passEnterToDialog(root)

    Component.onCompleted: {
        if (value !== undefined && value !== null)
            selected = value
        else if (options && options.length > 0)
            selected = options[0].value
    }

    onActivated: (index) => {
        selected = options[index].value
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === selected) {
                changed(options[i])
                return
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: MyColors.darkBoxColor
        border.width: root.visualFocus ? 1 : 0
        border.color: MyColors.fieldFocusBorderColor
    }

    contentItem: Text {
        textFormat: Text.PlainText
        text: root.displayText
        color: MyColors.cardTextColor
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Image {
        x: root.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        sourceSize { width: 30; height: 30 }
        source: "icons/arrow_drop_down.svg"
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : root.width
        highlighted: root.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            text: modelData.label
            color: MyColors.cardTextColor
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    popup.background: Rectangle {
        radius: 12
        color: MyColors.darkBoxColor
    }
}
