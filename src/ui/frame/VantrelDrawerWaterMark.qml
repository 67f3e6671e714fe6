import QtQuick
import Vantrel

// The logo, reading from bottom to top, faint behind the drawer's entries; it reaches past
// the drawer's right edge and is cut there.
Item {
    id: root

    clip: true

    Image {
        id: logo
        source: "qrc:/assets/images/vantrel_logo.svg"
        width: 400
        height: 400 * 80 / 250
        sourceSize: Qt.size(800, 256)
        fillMode: Image.PreserveAspectFit
        opacity: 0.14
        rotation: 270
        // Turned about its centre: its turned box is `height` wide and `width` high.
        x: root.width + 60 - (width + height) / 2
        y: 50 + (width - height) / 2
    }
}
