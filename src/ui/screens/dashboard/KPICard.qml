import QtQuick
import Vantrel

// One indicator: title, value, a small graph and the change over its interval.
Rectangle {
    id: card

    property string title
    property string value
    property real percentage: 0
    property int interval: 0
    readonly property bool positive: percentage >= 0

    width: 200
    height: 150
    radius: 10
    color: MyColors.backgroundCardColor
    border.color: MyColors.cardBorderColor

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: (height - titleText.height - valueText.height - graph.height - changeRow.height) / 3

        Text {
            id: titleText
            objectName: "kpiTitle"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: card.title
            color: KpiCards.kCardKpiTitleStyle.color
            font.pixelSize: KpiCards.kCardKpiTitleStyle.size
            font.weight: Font.Bold
        }
        Text {
            id: valueText
            textFormat: Text.PlainText
            text: card.value
            color: KpiCards.kCardKpiValueStyle.color
            font.pixelSize: KpiCards.kCardKpiValueStyle.size
            font.weight: Font.Bold
        }
        Image {
            id: graph
            objectName: "kpiGraph"
            width: parent.width
            height: 36
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/" + (card.positive ? "kpiCardPositiveGraph.png" : "kpiCardNegativeGraph.png")
        }
        Row {
            id: changeRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            Text {
                objectName: "kpiPercentage"
                readonly property var style: card.positive ? KpiCards.kCardKpiPositivePercentageStyle
                                                           : KpiCards.kCardKpiNegativePercentageStyle
                textFormat: Text.PlainText
                text: KpiCards.formatPercentage(card.percentage)
                color: style.color
                font.pixelSize: style.size
                font.weight: Font.Bold
            }
            Text {
                textFormat: Text.PlainText
                text: "(" + card.interval + " days)"
                color: KpiCards.kCardKpiIntervalStyle.color
                font.pixelSize: KpiCards.kCardKpiIntervalStyle.size
                font.weight: Font.Bold
            }
        }
    }
}
