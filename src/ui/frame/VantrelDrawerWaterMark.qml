import QtQuick
import Vantrel

// The logo, reading from bottom to top, faint beside the drawer's entries; it reaches past
// the drawer's right edge and is cut there. Nothing of it is drawn in the left `clearWidth`,
// where the entries' labels stand.
Item {
    id: root

    property real clearWidth: 0

    clip: true

    Item {
        id: visiblePart
        x: Math.min(root.width, Math.max(0, root.clearWidth))
        width: root.width - x
        height: root.height
        clip: true

        Image {
            id: logo
            source: "qrc:/assets/images/vantrel_logo.svg"
            width: 400
            height: 400 * 80 / 250
            sourceSize { width: 800; height: 256 }
            fillMode: Image.PreserveAspectFit
            opacity: 0.14
            rotation: 270
            // Turned about its centre: its turned box is `height` wide and `width` high.
            x: root.width + 60 - (width + height) / 2 - visiblePart.x
            y: 50 + (width - height) / 2
        }
    }
}
