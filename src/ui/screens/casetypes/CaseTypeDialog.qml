import QtQuick
import Vantrel

// Creates a case type or renames one ("update"); in update mode its delete icon asks for a
// confirmation first. Only the name is edited: the availability a case type causes goes back as it
// was read. It waits for the change (the card holds it open until the answer): a success closes
// it, a failure keeps it open with the typed name and shows why.
NameDialogCard {
    id: dialog
    objectName: "caseTypeDialog"

    property CasesTypeCubit cubit: null
    // "create", "update" (or "delete", which only names the title).
    property string action: "create"
    // The case type to rename ({id, name, tenantId}), in update mode.
    property var caseType: null

    title: action === "update" ? MyLocalization.updateCaseType : action === "create" ? MyLocalization.createCaseType
         : action === "delete" ? MyLocalization.deleteCaseType : ""
    nameLabel: MyLocalization.name
    showDelete: action === "update"
    cardWidth: Math.min(850, (Window.width > 0 ? Window.width : 1000) - 32)
    Component.onCompleted: name = action === "update" && caseType ? caseType.name : ""

    onCancelRequested: Util.dismissDialog(dialog)
    onConfirmRequested: (text) => waitFor(action === "update" ? cubit.startUpdateCaseType(caseType.id, text)
                                                              : cubit.startCreateCaseType(text))
    onDeleteRequested: {
        if (!busy)
            Util.showMyDialog(deleteAlert, dialog, false, {})
    }

    Component {
        id: deleteAlert
        CaseTypeDeleteAlert {
            cubit: dialog.cubit
            caseTypeId: dialog.caseType ? dialog.caseType.id : 0
        }
    }
}
