import QtQuick
import Vantrel

// A change started on a screen itself (the grid's Delete key, "Delete type"): one at a time, so a
// double click or a key pressed twice sends it once, and a refused one is told in an alert over
// the screen.
QtObject {
    id: root

    // The holder whose changeFinished(ticket, ok, errorText) answers the change.
    property QtObject holder: null
    // Where the alert opens.
    property Item screen: null
    property int _ticket: -1
    readonly property bool running: _ticket !== -1

    // Runs `start` (which returns the change's ticket, or -1 when it sent nothing) unless a change
    // is under way.
    function run(start) {
        if (running)
            return
        _ticket = start()
    }

    property Connections _answers: Connections {
        target: root.holder
        function onChangeFinished(ticket, ok, text) {
            if (ticket !== root._ticket)
                return
            root._ticket = -1
            // The list stays as it was; the alert says why.
            if (!ok)
                Util.showErrorDialog(root.screen, text, MyLocalization.genericErrorMessage)
        }
    }
}
