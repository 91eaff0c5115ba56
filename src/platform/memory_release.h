#pragma once

namespace hp {

// Hands back to the system the memory the C library's allocator keeps after large frees.
// Freed textures and fonts otherwise stay in the process's resident set: the allocator grows
// its thresholds after big frees and keeps the pages for later. Nothing where the C library
// offers no such call.
void ReleaseFreedMemory();

}  // namespace hp
