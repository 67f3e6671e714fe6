import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

ApplicationWindow {
    id: window

    // The start URI handed over by main; it may carry an authorization response.
    property url startUri

    title: "Vantrel"
    width: 1400
    height: 900
    minimumWidth: 480
    minimumHeight: 480
    visible: true
    // Qt 6.4 has no QML type for a locale.
    locale: Qt.locale("en_US") // qmllint disable type
    color: MyColors.backgroundColor
    Material.theme: Material.Dark
    Material.accent: MyColors.accentColor
    Material.background: MyColors.backgroundColor
    Material.foreground: MyColors.textTitleColor

    MyApp {
        id: theApp
        objectName: "myApp"
        uri: window.startUri
    }

    SplashScreen {
        objectName: "splashScreen"
        anchors.fill: parent
        visible: !theApp.ready && theApp.errorText === ""
    }

    Text {
        objectName: "appErrorText"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: theApp.errorText !== ""
        textFormat: Text.PlainText
        text: theApp.errorText
        color: "white"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        // Every ToolTip.text of the window shares one tool tip: it shows names as plain text too.
        Component.onCompleted: ToolTip.toolTip.contentItem.textFormat = Text.PlainText
    }

    Loader {
        objectName: "routerLoader"
        anchors.fill: parent
        active: theApp.ready
        sourceComponent: RouterView { app: theApp }
    }
}
