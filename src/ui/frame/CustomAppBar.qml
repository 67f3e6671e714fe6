import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// The application bar: greeting (from 700 wide), search control (a field from 1200 wide, else
// an icon), pictures, avatar, first name and the user menu. "Narrow" is below 800.
Rectangle {
    id: bar

    required property MyApp app
    property bool pinned: false
    property GeneralSearchCubit searchCubit

    signal menuRequested()

    readonly property bool narrow: width < 800
    readonly property bool showsTitle: width >= 700
    readonly property string fullName: app.hasUserName ? app.userName : ""
    readonly property string firstName: app.hasUserName ? app.userName.split(" ")[0] : " "
    readonly property string greeting: MyLocalization.welcomeMessageFirstPart + " " + fullName + ", "
                                       + MyLocalization.lookup("Welcome to the VANTREL")
    readonly property alias userMenu: menu
    readonly property var menuEntries: [
        { name: "menuChangeUser", value: 1, text: MyLocalization.changeUserText, icon: "" },
        ...(narrow ? [{ name: "menuSettings", value: 3, text: MyLocalization.settings, icon: "" }] : []),
        { name: "menuLogout", value: 2, text: MyLocalization.logout, icon: "icons/logout.svg" }
    ]

    implicitHeight: 100
    color: MyColors.backgroundColor

    // The name is read anew with every bar; the avatar is fetched once for the window.
    Component.onCompleted: {
        app.readUserName()
        app.loadAvatar()
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#585876"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        ToolButton {
            objectName: "appBarMenuButton"
            visible: !bar.pinned
            icon.source: "icons/menu.svg"
            icon.color: "white"
            icon.width: 24
            icon.height: 24
            Accessible.name: "Open the menu"
            Layout.rightMargin: 8
            onClicked: bar.menuRequested()
        }

        RowLayout {
            visible: bar.showsTitle
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 12

            Rectangle {
                width: 16
                height: 16
                radius: 8
                color: MyColors.accentColor
            }

            Text {
                objectName: "appBarGreeting"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredHeight: 40
                textFormat: Text.PlainText
                text: bar.greeting
                color: MyTextStyles.appBarTitle.color
                font.pixelSize: MyTextStyles.appBarTitle.size
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

        Item {
            visible: !bar.showsTitle
            Layout.fillWidth: true
        }

        SearchWidget {
            objectName: "searchWidget"
            isWide: bar.width >= 1200
            cubit: bar.searchCubit
            Layout.leftMargin: 12
        }

        Item { Layout.preferredWidth: bar.narrow ? 20 : 120 }

        Image {
            objectName: "settingsPicture"
            visible: !bar.narrow
            source: "qrc:/assets/images/settings_button.svg"
            sourceSize { width: 40; height: 40 }
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            fillMode: Image.PreserveAspectFit
        }

        Item { visible: !bar.narrow; Layout.preferredWidth: 24 }

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40

            Image {
                anchors.fill: parent
                source: "qrc:/assets/images/notification_button.svg"
                sourceSize { width: 40; height: 40 }
                fillMode: Image.PreserveAspectFit
            }

            Rectangle {
                objectName: "notificationBadge"
                width: 22
                height: 18
                radius: 9
                color: "red"
                x: parent.width - width / 2 - 4
                y: -4
                Text {
                    anchors.centerIn: parent
                    text: "5"
                    color: "white"
                    font.pixelSize: 11
                    font.bold: true
                }
            }
        }

        Item { Layout.preferredWidth: 24 }

        Item {
            id: avatar
            objectName: "avatar"
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50

            Image {
                id: avatarPicture
                anchors.fill: parent
                source: bar.app.avatarSource
                sourceSize { width: 100; height: 100 }
                fillMode: Image.PreserveAspectCrop
                smooth: true
                visible: status === Image.Ready
            }
            Image {
                anchors.fill: parent
                visible: avatarPicture.status !== Image.Ready
                source: "icons/person.svg"
                sourceSize { width: 100; height: 100 }
            }
            // Rounds the square picture off: a ring in the bar's colour over its corners.
            Rectangle {
                anchors.centerIn: parent
                width: 50 + 2 * 11
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 11
                border.color: bar.color
            }
        }

        Item { Layout.preferredWidth: 12 }

        Text {
            objectName: "appBarFirstName"
            // A first name of one long word ends in an ellipsis: the menu button stays in the bar.
            Layout.maximumWidth: Math.max(40, bar.width / 8)
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: bar.firstName
            color: "white"
            font.pixelSize: 16
            font.bold: true
        }

        ToolButton {
            objectName: "userMenuButton"
            icon.source: "icons/arrow_down.svg"
            icon.color: "white"
            icon.width: 24
            icon.height: 24
            Accessible.name: "User menu"
            onClicked: menu.open()

            Menu {
                id: menu
                objectName: "userMenu"
                y: parent.height
                x: parent.width - width

                // Chosen entries by their values: 1 change user, 3 settings, 2 logout.
                signal chosen(int value)
                onChosen: (value) => {
                    if (value === 2 && bar.app.authenticationCubit)
                        bar.app.authenticationCubit.startLogout()
                }

                // The entries present at this width: a hidden entry would still take the
                // keyboard's highlight. Made as the menu opens: every page has a bar, and making
                // them with each page (twice, as the bar takes its width) was a good part of a
                // route change.
                Instantiator {
                    active: menu.visible
                    model: bar.menuEntries
                    delegate: MenuItem {
                        id: entry
                        required property var modelData
                        objectName: modelData.name
                        text: modelData.text
                        onTriggered: menu.chosen(modelData.value)
                        contentItem: RowLayout {
                            spacing: 12
                            Text {
                                textFormat: Text.PlainText
                                text: entry.text
                                font: entry.font
                                color: "white"
                                verticalAlignment: Text.AlignVCenter
                                Layout.fillWidth: true
                            }
                            Image {
                                visible: entry.modelData.icon !== ""
                                source: entry.modelData.icon
                                sourceSize { width: 24; height: 24 }
                            }
                        }
                    }
                    onObjectAdded: (index, object) => menu.insertItem(index, object)
                    onObjectRemoved: (index, object) => menu.removeItem(object)
                }
            }
        }
    }
}
