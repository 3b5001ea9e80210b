#pragma once

namespace os {

// Hands the memory freed so far back to the system, where the allocator
// keeps it otherwise: after a list of many thousand lines closes, the
// process's size goes down again instead of staying at its peak.
void ReturnFreedMemory();

}  // namespace os
