import QtQuick
import Vantrel

// Creates a vehicle type or renames one ("update"). It waits for the change (the card holds it
// open until the answer): a success closes it, a failure keeps it open with the typed name and
// shows why.
NameDialogCard {
    id: dialog
    objectName: "vehicleTypeDialog"

    property VehicleTypesCubit cubit: null
    // "create", "update" (or "delete", which only names the title).
    property string action: "create"
    // The type to rename ({id, name, tenantId}), in update mode.
    property var vehicleType: null

    title: action === "update" ? "Edit VehicleType" : action === "create" ? "Create VehicleType"
         : action === "delete" ? "Delete VehicleType" : ""
    cardWidth: Math.max(320, (Window.width > 0 ? Window.width : 1000) / 2)
    Component.onCompleted: name = action === "update" && vehicleType ? vehicleType.name : ""

    onCancelRequested: Util.dismissDialog(dialog)
    onConfirmRequested: (text) => waitFor(action === "update" ? cubit.startUpdateVehicleType(text, vehicleType.id)
                                                              : cubit.startCreateVehicleType(text))
}
