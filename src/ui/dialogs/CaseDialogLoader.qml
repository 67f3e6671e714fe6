import QtQuick
import QtQuick.Layouts
import Vantrel

// The content of the dialog that edits a case from its card: the case is fetched first (a spinner
// until then), and only its answer builds the case dialog, so that the dialog's dropdowns start
// on the case's own case type and assignee. A failed fetch says so; Escape closes it either way,
// except while the case dialog is sending its change.
FocusScope {
    id: root
    objectName: "caseDialogLoader"

    property GanttChartCarCubit cubit: null
    property var caseId: null
    // The chart's vehicle of the case, when the fetched case names none that is loaded.
    property var vehicle: null
    readonly property bool loaded: loader.status === CubitBase.Loaded
    readonly property Item dialog: content.item as Item
    // The case dialog holds the surface open while its change is being sent.
    readonly property bool holdOpen: caseDialog !== null && caseDialog.holdOpen
    readonly property CaseDialog caseDialog: content.item as CaseDialog

    implicitWidth: dialog ? dialog.implicitWidth : waiting.implicitWidth
    implicitHeight: dialog ? dialog.implicitHeight : waiting.implicitHeight

    function vehicleOf(loadedCase) {
        const owner = cubit ? cubit.vehicleById(loadedCase.vehicleId) : undefined
        return owner !== undefined && owner !== null ? owner : vehicle
    }

    CasesCubit {
        id: loader
        objectName: "caseDialogCase"
    }

    Component.onCompleted: loader.startGetCaseById(caseId)

    VtlDialogWrapper {
        id: waiting
        objectName: "caseDialogWaiting"
        anchors.fill: parent
        visible: !content.item
        maxWidth: 320
        MySimpleCircularProgressIndicator {
            visible: loader.status !== CubitBase.Error
        }
        Text {
            objectName: "caseDialogLoadError"
            Layout.fillWidth: true
            visible: loader.status === CubitBase.Error
            text: "The case could not be loaded."
            color: MyColors.dangerColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Loader {
        id: content
        anchors.fill: parent
        focus: true
        active: root.loaded && !!root.vehicleOf(loader.loadedCase)
        sourceComponent: CaseDialog {
            cubit: root.cubit
            operation: "UPDATE"
            initialCase: loader.loadedCase
            vehicle: root.vehicleOf(loader.loadedCase)
        }
    }
}
