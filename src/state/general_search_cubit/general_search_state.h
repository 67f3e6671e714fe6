#pragma once

#include <QString>

// Before the placeholder is known; replaced while the holder is made.
struct GeneralSearchInit {
    bool operator==(const GeneralSearchInit &) const = default;
};

// The search field's placeholder for the current page.
struct GeneralSearchChangedPlaceholder {
    QString placeholder;
    bool operator==(const GeneralSearchChangedPlaceholder &) const = default;
};

// The user asked to search for `text`; the empty text asks to show everything again.
struct GeneralSearchMakeSearch {
    QString text;
    bool operator==(const GeneralSearchMakeSearch &) const = default;
};

// A screen has handled the last request.
struct GeneralSearchExecuted {
    bool operator==(const GeneralSearchExecuted &) const = default;
};
