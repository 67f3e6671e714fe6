#pragma once

#include <QString>

// Before the placeholder is known; replaced while the holder is made.
struct GeneralSearchInit {
    static constexpr const char *kName = "GeneralSearchInit";
    bool operator==(const GeneralSearchInit &) const = default;
};

// The search field's placeholder for the current page.
struct GeneralSearchChangedPlaceholder {
    static constexpr const char *kName = "GeneralSearchChangedPlaceholder";
    QString placeholder;
    bool operator==(const GeneralSearchChangedPlaceholder &) const = default;
};

// The user asked to search for `text`; the empty text asks to show everything again.
struct GeneralSearchMakeSearch {
    static constexpr const char *kName = "GeneralSearchMakeSearch";
    QString text;
    bool operator==(const GeneralSearchMakeSearch &) const = default;
};

// A screen has handled the last request.
struct GeneralSearchExecuted {
    static constexpr const char *kName = "GeneralSearchExecuted";
    bool operator==(const GeneralSearchExecuted &) const = default;
};
