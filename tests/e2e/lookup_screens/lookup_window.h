#pragma once

// The window of the pools, vehicle-types and case-types tests (and the planning ones).

#include "../app_frame/app_window.h"

namespace lookups {
using Window = frame::AppWindow;
} // namespace lookups
