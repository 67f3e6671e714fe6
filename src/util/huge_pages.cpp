#include "util/huge_pages.h"

#include <QtGlobal>

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

void adviseHugePages(void *data, std::size_t size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Only whole huge pages inside the buffer: the advice covers the pages of the range given.
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    if (!data || size < 2 * kHugePage)
        return;
    const std::uintptr_t begin = (std::uintptr_t(data) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE); // a refusal leaves small pages
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
