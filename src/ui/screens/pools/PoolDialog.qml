import QtQuick
import Vantrel

// Creates a pool or renames one ("update"), or deletes it through the delete icon. It waits for
// the change (the card holds it open until the answer): a success closes it, a failure keeps it
// open with the typed name and shows why; a delete closes it either way.
NameDialogCard {
    id: dialog
    objectName: "poolDialog"

    property PoolsCubit cubit: null
    // "create" or "update".
    property string action: "create"
    // The pool to rename ({id, name, tenantId}), in update mode.
    property var pool: null

    title: action === "update" ? "Edit Pool" : "Create Pool"
    showDelete: action === "update"
    deleteTooltip: "Delete"
    cardWidth: Math.max(320, (Window.width > 0 ? Window.width : 1000) / 2)
    Component.onCompleted: name = action === "update" && pool ? pool.name : ""

    onCancelRequested: Util.dismissDialog(dialog)
    onConfirmRequested: (text) => waitFor(action === "update" ? cubit.startUpdatePool(text, pool.id)
                                                              : cubit.startCreatePool(text))
    onDeleteRequested: {
        if (!busy)
            waitFor(cubit.startDeletePool(pool.id), true)
    }
}
