// A thin file layer under the engine: forwards everything to the system's "unix" layer,
// counts the writes, syncs and truncations of every file the engine opens, and at a
// chosen one ends the process (as a crash would) or fails the call (a full disk, an I/O
// error). It sits below the encryption, so it sees the file as the disk does.
#pragma once

#include <cstdint>
#include <string>

namespace faultvfs {

enum class Action {
    None,
    Kill,      // SIGKILL before the call
    KillTorn,  // a write: its first half reaches the file, then SIGKILL (other calls: Kill)
    Full,      // the call fails with SQLITE_FULL
    IoError,   // the call fails with the I/O error of its kind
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

// A letter per counted call, call n at n - 1: a write of the database w, of its journal
// j, of another file o; a sync s, y, z in the same order; t a truncation; f a step.
const std::string& Kinds();

// Counts a step of file work outside the engine (a copy's write, a rename) on the same
// counter, and ends the process when it is the armed one and the action kills.
void Step();

}  // namespace faultvfs
