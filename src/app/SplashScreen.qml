import QtQuick
import Vantrel

// Shown until the dependency tree is ready.
Rectangle {
    color: MyColors.backgroundColor

    MyCircularProgressIndicator {
        anchors.centerIn: parent
    }
}
