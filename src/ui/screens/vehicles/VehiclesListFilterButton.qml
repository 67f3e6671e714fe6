import QtQuick
import QtQuick.Layouts
import Vantrel

// The side sheet's only way out: applies the chosen chips.
ConfirmButton {
    objectName: "vehiclesFilterButton"
    title: MyLocalization.filterLabel.toUpperCase()
    Layout.alignment: Qt.AlignHCenter
    Layout.topMargin: 8
}
