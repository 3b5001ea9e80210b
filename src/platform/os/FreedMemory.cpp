#include "platform/os/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace os {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {
#if defined(__GLIBC__)
// A large block (a megabyte or more: a long list's rows) is mapped on its own and
// grows and goes back to the system whole. The allocator would otherwise
// raise that threshold each time such a block is freed, and the next list's
// growing blocks would then be copied within the heap, the old copies staying
// resident until trimmed: a second long list would cost ten megabytes more
// than the first.
const bool kLargeBlocksMappedApart = mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1;
#endif
}  // namespace

}  // namespace os
