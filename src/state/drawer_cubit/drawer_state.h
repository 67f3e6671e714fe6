#pragma once

// The drawer's states carry nothing: two states of the same kind are equal.
struct NotPinnedDrawer {
    bool operator==(const NotPinnedDrawer &) const = default;
};

struct PinnedDrawer {
    bool operator==(const PinnedDrawer &) const = default;
};
