import QtQuick
import QtQuick.Layouts
import Vantrel

VtlButtonBase {
    property string title
    // Outer spacing around the button.
    property real margin: 0

    caption: title
    boxColor: MyColors.darkBoxColor
    captionColor: MyColors.cardTextColor
    Layout.margins: margin
}
