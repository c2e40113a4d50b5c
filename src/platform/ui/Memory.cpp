#include "platform/ui/Memory.h"

#include <malloc.h>

namespace ui {

void KeepFreedMemory()
{
    // Blocks up to 32 MiB come from the heap (not mapped one by one), and the heap keeps
    // up to 256 MiB of free memory at its end.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace ui
