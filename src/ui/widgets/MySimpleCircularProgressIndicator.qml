import QtQuick
import Vantrel

// A plain spinner in the accent colour, centred: an arc of three quarters turning once a second
// while it is shown.
//
// Not Qt's BusyIndicator: that one draws from the render thread after every frame swapped, which
// where the swap does not wait for the display (a software or virtual display) is several hundred
// frames a second, and took cores from the work the spinner waits for. Nor an animation: the
// window's animation driver steps once per frame swapped too, until Qt finds the swaps unpaced,
// which can take a whole loading: LoadingClock turns it.
Item {
    id: root

    property real size: 48
    property color color: MyColors.accentColor
    readonly property bool running: turn.running

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Loading"
    onColorChanged: arc.requestPaint()

    Canvas {
        id: arc
        anchors.centerIn: parent
        width: root.size
        height: root.size
        // Painted once per size and colour; only the turn changes per frame.
        onPaint: {
            const ctx = getContext("2d")
            const line = Math.max(2, width / 12)
            ctx.reset()
            ctx.lineWidth = line
            ctx.lineCap = "round"
            ctx.strokeStyle = root.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - line, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()

        rotation: turn.phase * 360

        LoadingClock {
            id: turn
            running: root.visible
        }
    }
}
