import QtQuick

// The beat of the loading indicators: `phase` goes from 0 to 1 once per `period` while it runs,
// taken from the wall clock, and steps some sixty times a second whatever the display does.
//
// Not an animation: the window's animation driver steps once per frame swapped, and where the
// swap does not wait for the display (a software or virtual display) that is over a hundred
// frames a second, each one the whole window drawn again, on the cores that the work the
// indicator waits for needs. Qt paces the driver by a timer only once it has found the swaps
// unpaced, which took the whole of the first loading after sign-in.
Timer {
    property int period: 1000
    property real phase: 0
    property double startedAt: 0

    interval: 16
    repeat: true
    onRunningChanged: {
        startedAt = Date.now()
        phase = 0
    }
    onTriggered: phase = ((Date.now() - startedAt) % period) / period
}
