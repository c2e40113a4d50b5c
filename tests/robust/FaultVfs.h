// A thin file layer under the engine: forwards everything to the system's "unix" layer,
// counts the writes, syncs, truncations and deletions of every file the engine opens,
// and at a chosen one ends the process (as a crash would), fails the call (a full disk,
// an I/O error) or cuts the power. It sits below the encryption, so it sees the file as
// the disk does, and tells a listener what reached the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace faultvfs {

enum class Action {
    None,
    Kill,      // SIGKILL before the call
    KillTorn,  // a write: its first half reaches the file, then SIGKILL (other calls: Kill)
    Full,      // the call fails with SQLITE_FULL
    IoError,   // the call fails with the I/O error of its kind
    Cut,       // the cut function runs before the call; it ends the process
};

// Registers the layer as the default one (once).
void Install();

// Calls counted so far in this process.
std::uint64_t Count();

// The counted call number `at` (Count() reads `at` from then on) takes the action.
void Arm(Action action, std::uint64_t at);
void Disarm();
// Whether the armed call came since Arm.
bool Fired();

// Runs for an armed Cut.
void OnCut(std::function<void()> cut);

// A letter per counted call, call n at n - 1: a write of the database w, of its journal
// j, of another file o; a sync s, y, z in the same order; t a truncation; d a deletion;
// a step of other file work: its own letter (Step).
const std::string& Kinds();

// Counts a step of file work outside the engine (a copy's write, a rename) on the same
// counter, and ends the process when it is the armed one and the action kills or cuts.
void Step(char kind = 'f');

// Told of each call that changed a file, once it succeeded; names are the engine's full
// paths. A new journal's folder is flushed with the journal's first sync, as the system
// layer does.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void Opened(const char* path, bool newJournal) = 0;
    virtual void Wrote(const char* path, const void* data, int n, std::int64_t offset) = 0;
    virtual void Truncated(const char* path, std::int64_t size) = 0;
    virtual void Synced(const char* path) = 0;
    virtual void Deleted(const char* path, bool folderSynced) = 0;
};
void SetListener(Listener* listener);

}  // namespace faultvfs
