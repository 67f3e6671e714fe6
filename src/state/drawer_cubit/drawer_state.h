#pragma once

// The drawer's states carry nothing: two states of the same kind are equal.
struct NotPinnedDrawer {
    static constexpr const char *kName = "NotPinnedDrawer";
    bool operator==(const NotPinnedDrawer &) const = default;
};

struct PinnedDrawer {
    static constexpr const char *kName = "PinnedDrawer";
    bool operator==(const PinnedDrawer &) const = default;
};
