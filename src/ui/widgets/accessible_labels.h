#pragma once

// Screen-reader names for password fields. Qt 6.4 reports an empty accessible name for any item
// whose Accessible.passwordEdit is set, whatever Accessible.name says, so a screen reader could
// not tell which field it is in. An item that declares the QML property `accessibleLabel` is
// given that text as its name when Qt's own name is empty; every other answer is Qt's.

namespace ui {

// Installs the interface factory that does it; once, before the first window is made.
void installAccessibleLabels();

} // namespace ui
