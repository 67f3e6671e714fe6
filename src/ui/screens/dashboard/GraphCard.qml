import QtQuick
import QtQuick.Shapes
import Vantrel

// The analytics card: a title, a year dropdown and a line chart of sample figures.
Rectangle {
    id: card

    property string title
    property var options: []
    // The width that the dashboard gives the card: at 800 or less the month labels stand upright.
    property real availableWidth: width

    width: 1130
    height: 376
    radius: 30
    color: MyColors.backgroundCardColor

    readonly property var monthNames: ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    // The line's points (x from 0 to 14, y from 0 to 4).
    readonly property var points: [Qt.point(1, 1), Qt.point(3, 1.5), Qt.point(5, 1.4), Qt.point(7, 3.4),
                                   Qt.point(10, 2), Qt.point(12, 2.2), Qt.point(13, 1.8)]

    function bottomTitle(x) {
        const whole = Math.floor(x)
        return whole >= 1 && whole <= 12 ? monthNames[whole - 1] : ""
    }
    function leftTitle(y) {
        return ({ 1: "2k", 2: "4k", 3: "8k", 4: "12k" })[Math.floor(y)] || ""
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 37
        anchors.topMargin: 30
        anchors.rightMargin: 34
        anchors.bottomMargin: 26

        Text {
            id: titleText
            anchors.left: parent.left
            anchors.verticalCenter: yearMenu.verticalCenter
            textFormat: Text.PlainText
            text: card.title
            color: "white"
            font.pixelSize: 18
        }

        DropDownMenu {
            id: yearMenu
            objectName: "yearMenu"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 180
            options: card.options
            value: card.options.length > 0 ? card.options[0].value : undefined
            onChanged: (option) => VtlConsole.info("changed value " + option.label)
        }

        Item {
            id: chart
            objectName: "lineChart"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: yearMenu.bottom
            anchors.topMargin: 64
            height: 200

            readonly property bool upright: card.availableWidth <= 800
            readonly property real leftReserved: 30 + 8
            readonly property real bottomReserved: (upright ? 30 : 16) + 10
            readonly property real plotWidth: width - leftReserved
            readonly property real plotHeight: height - bottomReserved
            function px(x) { return leftReserved + x / 14 * plotWidth }
            function py(y) { return plotHeight - y / 4 * plotHeight }

            // Horizontal grid lines.
            Repeater {
                model: 4
                delegate: Shape {
                    required property int index
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: "#607D8B"
                        strokeWidth: 1
                        strokeStyle: ShapePath.DashLine
                        dashPattern: [8, 4]
                        fillColor: "transparent"
                        startX: chart.leftReserved; startY: chart.py(index + 1)
                        PathLine { x: chart.width; y: chart.py(index + 1) }
                    }
                }
            }

            // Left labels, for the whole part of y.
            Repeater {
                model: 5
                delegate: Text {
                    required property int index
                    objectName: "leftLabel:" + index
                    x: 0
                    width: 30
                    y: chart.py(index) - height / 2
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    text: card.leftTitle(index)
                    color: MyColors.cardTextColor
                    font.pixelSize: 12
                }
            }

            // Bottom labels, for the whole part of x.
            Repeater {
                model: 15
                delegate: Text {
                    required property int index
                    objectName: "bottomLabel:" + index
                    textFormat: Text.PlainText
                    text: card.bottomTitle(index)
                    color: MyColors.cardTextColor
                    font.pixelSize: 12
                    rotation: chart.upright ? -90 : 0
                    x: chart.px(index) - width / 2
                    y: chart.plotHeight + 10 + (chart.upright ? (width - height) / 2 : 0)
                }
            }

            Shape {
                id: plot
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4

                // The area below the line.
                ShapePath {
                    strokeColor: "transparent"
                    fillGradient: LinearGradient {
                        x1: chart.px(0.3 * 14); y1: chart.py(4 - 0.9 * 4)
                        x2: chart.px(0); y2: chart.py(0)
                        GradientStop { position: 0; color: Qt.rgba(MyColors.accentColor.r * 0.8, MyColors.accentColor.g * 0.8, MyColors.accentColor.b * 0.8, 0.1) }
                        GradientStop { position: 1; color: Qt.rgba(MyColors.accentColor.r * 0.6, MyColors.accentColor.g * 0.6, MyColors.accentColor.b * 0.6, 0.1) }
                    }
                    startX: chart.px(card.points[0].x); startY: chart.py(0)
                    PathLine { x: chart.px(card.points[0].x); y: chart.py(card.points[0].y) }
                    PathCurve { x: chart.px(card.points[1].x); y: chart.py(card.points[1].y) }
                    PathCurve { x: chart.px(card.points[2].x); y: chart.py(card.points[2].y) }
                    PathCurve { x: chart.px(card.points[3].x); y: chart.py(card.points[3].y) }
                    PathCurve { x: chart.px(card.points[4].x); y: chart.py(card.points[4].y) }
                    PathCurve { x: chart.px(card.points[5].x); y: chart.py(card.points[5].y) }
                    PathCurve { x: chart.px(card.points[6].x); y: chart.py(card.points[6].y) }
                    PathLine { x: chart.px(card.points[6].x); y: chart.py(0) }
                }

                // The line: curved through the points, 4 wide, round ends.
                ShapePath {
                    strokeColor: MyColors.accentColor
                    strokeWidth: 4
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    fillColor: "transparent"
                    startX: chart.px(card.points[0].x); startY: chart.py(card.points[0].y)
                    PathCurve { x: chart.px(card.points[1].x); y: chart.py(card.points[1].y) }
                    PathCurve { x: chart.px(card.points[2].x); y: chart.py(card.points[2].y) }
                    PathCurve { x: chart.px(card.points[3].x); y: chart.py(card.points[3].y) }
                    PathCurve { x: chart.px(card.points[4].x); y: chart.py(card.points[4].y) }
                    PathCurve { x: chart.px(card.points[5].x); y: chart.py(card.points[5].y) }
                    PathCurve { x: chart.px(card.points[6].x); y: chart.py(card.points[6].y) }
                }

                // Of the border only the bottom edge shows.
                ShapePath {
                    strokeColor: "#4E4965"
                    strokeWidth: 4
                    fillColor: "transparent"
                    startX: chart.leftReserved; startY: chart.plotHeight
                    PathLine { x: chart.width; y: chart.plotHeight }
                }
            }

            // The point under the pointer, with its value.
            MouseArea {
                id: touch
                anchors.fill: parent
                hoverEnabled: true
                property int nearest: -1
                function pick(mx) {
                    let best = -1, bestDistance = 1e9
                    for (let i = 0; i < card.points.length; ++i) {
                        const d = Math.abs(chart.px(card.points[i].x) - mx)
                        if (d < bestDistance) { bestDistance = d; best = i }
                    }
                    nearest = bestDistance < 40 ? best : -1
                }
                onPositionChanged: (mouse) => pick(mouse.x)
                onPressed: (mouse) => pick(mouse.x)
                onExited: nearest = -1
            }

            Rectangle {
                objectName: "chartTooltip"
                visible: touch.nearest >= 0
                readonly property var point: touch.nearest >= 0 ? card.points[touch.nearest] : Qt.point(0, 0)
                x: chart.px(point.x) - width / 2
                y: chart.py(point.y) - height - 10
                width: tipText.implicitWidth + 16
                height: tipText.implicitHeight + 8
                radius: 4
                color: Qt.rgba(MyColors.accentColor.r, MyColors.accentColor.g, MyColors.accentColor.b, 0.099)
                Text {
                    id: tipText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: String(parent.point.y)
                    color: MyColors.accentColor
                    font.pixelSize: 12
                    font.bold: true
                }
            }
        }
    }
}
