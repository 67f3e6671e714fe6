import QtQuick
import QtQuick.Layouts
import Vantrel

// The accent button. Disabled (isEnabled false) it is half transparent and ignores taps.
// fullWidth fills the available width: in a layout through Layout.fillWidth, elsewhere the parent's.
VtlButtonBase {
    id: control

    property bool isEnabled: true
    property string title
    property bool fullWidth: false

    enabled: isEnabled
    caption: title
    boxColor: isEnabled ? MyColors.accentColor : MyColors.accentDisabledColor
    captionColor: MyColors.backgroundCardColor
    Layout.fillWidth: fullWidth

    Component.onCompleted: {
        if (fullWidth && parent && !/Layout/.test(String(parent)))
            width = Qt.binding(() => parent ? parent.width : implicitWidth)
    }
}
