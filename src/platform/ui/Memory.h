// How the process keeps the memory it frees.
#pragma once

namespace ui {

// Freed memory stays with the process for its next allocations instead of going back to
// the system at once: a window or list opened after another finds its memory ready and
// does not pay the system for fresh pages (backing stores, lists of 100,000 rows, the
// engine's page cache). Called once, before the application object is made.
void KeepFreedMemory();

}  // namespace ui
