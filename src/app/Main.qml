import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    title: "Vantrel"
    width: 1400
    height: 900
    visible: true
    Material.theme: Material.Dark
}
