import QtQuick
import QtQuick.Layouts
import Vantrel

// Always captioned "Delete"; `title` is kept for callers that pass one.
VtlButtonBase {
    property string title
    property real margin: 0

    caption: "Delete"
    boxColor: MyColors.dangerColor
    captionColor: MyColors.backgroundCardColor
    Layout.margins: margin
}
