import QtQuick
import Vantrel

// The loading indicator: the logo, centred, growing from 200 to 250 wide in 700 ms and back,
// for as long as it is shown.
Item {
    id: root

    readonly property alias logoWidth: logo.width
    readonly property bool running: pulse.running

    implicitWidth: 250
    implicitHeight: 80
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Loading"

    Image {
        id: logo
        anchors.centerIn: parent
        // Growing in the first half of the pulse, shrinking in the second.
        width: 200 + 100 * (pulse.phase < 0.5 ? pulse.phase : 1 - pulse.phase)
        height: width * 80 / 250
        source: "qrc:/assets/images/vantrel_logo.svg"
        sourceSize { width: 500; height: 160 }
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    LoadingClock {
        id: pulse
        period: 1400
        running: root.visible
    }
}
