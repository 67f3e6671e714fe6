import QtQuick
import Vantrel

// Creates a pool or renames one ("update"), or deletes it through the delete icon. It waits for
// the change: a success closes it, a failure keeps it open with the typed name and shows why.
// Closed while a change runs, it no longer listens, and the late answer is dropped.
NameDialogCard {
    id: dialog
    objectName: "poolDialog"

    property PoolsCubit cubit: null
    // "create" or "update".
    property string action: "create"
    // The pool to rename ({id, name, tenantId}), in update mode.
    property var pool: null
    property int _ticket: -1
    property bool _closeWhateverTheOutcome: false

    function finish(ok, text) {
        busy = false
        _ticket = -1
        if (ok || _closeWhateverTheOutcome) {
            const host = Util.hostOf(dialog)
            Util.dismissDialog(dialog)
            // A refused delete leaves the grid as it was and tells why.
            if (!ok)
                Util.showErrorDialog(host, text, MyLocalization.genericErrorMessage)
        } else {
            errorText = text
        }
    }

    title: action === "update" ? "Edit Pool" : "Create Pool"
    showDelete: action === "update"
    deleteTooltip: "Delete"
    cardWidth: Math.max(320, (Window.width > 0 ? Window.width : 1000) / 2)
    Component.onCompleted: name = action === "update" && pool ? pool.name : ""

    onCancelRequested: Util.dismissDialog(dialog)
    onConfirmRequested: (text) => {
        busy = true
        errorText = ""
        _closeWhateverTheOutcome = false
        _ticket = action === "update" ? cubit.startUpdatePool(text, pool.id) : cubit.startCreatePool(text)
    }
    onDeleteRequested: {
        if (busy)
            return
        busy = true
        errorText = ""
        // The dialog closes either way; a failed delete is told in an alert over the grid.
        _closeWhateverTheOutcome = true
        _ticket = cubit.startDeletePool(pool.id)
    }

    Connections {
        target: dialog.cubit
        function onChangeFinished(ticket, ok, text) {
            if (ticket === dialog._ticket)
                dialog.finish(ok, text)
        }
    }
}
