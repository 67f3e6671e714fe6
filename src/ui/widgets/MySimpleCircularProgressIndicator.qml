import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

// A plain spinner in the accent colour, centred.
Item {
    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Loading"

    BusyIndicator {
        anchors.centerIn: parent
        width: 48
        height: 48
        running: parent.visible
        Material.accent: MyColors.accentColor
    }
}
