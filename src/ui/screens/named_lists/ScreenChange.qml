import QtQuick
import Vantrel

// A change started on a screen itself (the grid's Delete key, "Delete type"): one at a time, so a
// double click or a key pressed twice sends it once, and a refused one is told in an alert over
// the screen.
QtObject {
    id: root

    // Where the alert opens.
    property Item screen: null
    // The change under way; kept here, so that it lives until its answer.
    property ChangeRequest _request: null
    readonly property bool running: _request !== null

    // Runs `start` (which returns the change's request, or null when it sent nothing) unless a
    // change is under way.
    function run(start) {
        if (running)
            return
        _request = start()
    }

    property Connections _answer: Connections {
        target: root._request
        function onFinished(ok) {
            const text = root._request.errorText
            root._request = null
            // The list stays as it was; the alert says why.
            if (!ok)
                Util.showErrorDialog(root.screen, text, MyLocalization.genericErrorMessage)
        }
    }
}
