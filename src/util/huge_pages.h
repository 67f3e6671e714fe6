#pragma once

#include <cstddef>

// Asks the system to back a large buffer with huge pages where it offers them (Linux's
// transparent huge pages, which many systems give only to memory that asks): a buffer of tens of
// MiB that is filled once, as an answer's body or the parser's storage for it, then takes a few
// dozen page faults instead of thousands, which cost a large answer about as long as reading it.
// Memory not touched stays unused. Elsewhere, and for a buffer under a few huge pages, nothing.
void adviseHugePages(void *data, std::size_t size);
