/*
 * Implements faultvfs as an SQLite VFS wrapped around the platform's "unix" VFS. Install copies
 * that VFS, enlarges szOsFile so that each File header is followed by the real file in one
 * allocation, and registers the copy as the default. xOpen fills in the header's role and name and
 * points pMethods at kMethods. Writes, truncations, syncs and deletions pass through Take, which
 * advances one process-wide counter held in State, appends a kind letter and carries out the armed
 * Action when the count reaches the armed number; every other call is forwarded unchanged. After a
 * changing call succeeds, the listener is told about it.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace faultvfs {
namespace {

// One instance per process, reached through S(), shared by the engine's calls and by Step.
struct State {
    sqlite3_vfs* real = nullptr;
    // count is the number of counted calls so far, and at is the absolute call number that is
    // armed.
    std::uint64_t count = 0;
    std::uint64_t at = 0;
    Action action = Action::None;
    bool fired = false;
    // Grows by one letter for each counted call and is never trimmed, so it covers the whole
    // process.
    std::string kinds;
    std::function<void()> cut;
    Listener* listener = nullptr;
};

State& S()
{
    // A function-local static, so the state exists before the first VFS call, whichever comes
    // first.
    static State s;
    return s;
}

// base must stay the first member so that the engine's sqlite3_file pointer can be cast to File.
struct File {
    sqlite3_file base;
    // Points just past this struct; Install sizes each allocation as sizeof(File) plus the real
    // layer's szOsFile.
    sqlite3_file* real;  // follows this struct in the same allocation
    // role indexes the letter strings "wjo" for writes and "syz" for syncs.
    int role;            // 0 the database, 1 its journal, 2 any other file
    const char* name;    // the engine keeps it until the file is closed; null for a temporary
};

const char* Name(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->name;
}

Listener* Told(sqlite3_file* f)
{
    // Files without a name, the delete-on-close temporaries, are never reported to the listener.
    return Name(f) ? S().listener : nullptr;
}

int Role(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->role;
}

sqlite3_file* Real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

// SIGKILL runs no handlers, atexit functions or buffer flushes, so the process ends as it would in
// a crash.
[[noreturn]] void Die()
{
    ::kill(::getpid(), SIGKILL);
    std::abort();  // not reached
}

// Counts a call; what the armed plan does with it (None: carry on).
Action Take(char kind)
{
    // The count is incremented before the comparison, so Arm(Kill, 3) fires on the third counted
    // call, whose letter sits at kinds[2].
    State& s = S();
    ++s.count;
    s.kinds += kind;
    if (s.action == Action::None || s.count != s.at)
        return Action::None;
    s.fired = true;
    const Action a = s.action;
    // A cut disarms first and then runs the cut function; if that function returns, Die still ends
    // the process.
    if (a == Action::Kill)
        Die();
    if (a == Action::Cut) {
        s.action = Action::None;
        if (s.cut)
            s.cut();
        Die();
    }
    // KillTorn, Full and IoError are handed back for the caller to carry out; each of them hits
    // one call only, because the action is cleared.
    s.action = Action::None;  // a fault hits the one call
    return a;
}

// The real file's pMethods is null when its open failed, and closing is skipped in that case.
// Clearing our own pMethods marks the file as closed.
int xClose(sqlite3_file* f)
{
    sqlite3_file* r = Real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}

int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    // KillTorn writes the first n/2 bytes and then dies; for example, a 4096-byte page leaves 2048
    // bytes on disk. Full and IoError return without touching the file, so the listener is not
    // told.
    switch (Take("wjo"[Role(f)])) {
    case Action::KillTorn:
        Real(f)->pMethods->xWrite(Real(f), buf, n / 2, off);
        Die();
    case Action::Full: return SQLITE_FULL;
    case Action::IoError: return SQLITE_IOERR_WRITE;
    default: break;
    }
    const int rc = Real(f)->pMethods->xWrite(Real(f), buf, n, off);
    if (rc == SQLITE_OK && Told(f))
        Told(f)->Wrote(Name(f), buf, n, off);
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    switch (Take('t')) {
    // A truncation has no half to write, so KillTorn simply kills.
    case Action::KillTorn: Die();
    case Action::Full: return SQLITE_FULL;
    case Action::IoError: return SQLITE_IOERR_TRUNCATE;
    default: break;
    }
    const int rc = Real(f)->pMethods->xTruncate(Real(f), size);
    if (rc == SQLITE_OK && Told(f))
        Told(f)->Truncated(Name(f), size);
    return rc;
}

int xSync(sqlite3_file* f, int flags)
{
    // Sync letters follow the same roles: s for the database, y for its journal, z for any other
    // file.
    switch (Take("syz"[Role(f)])) {
    case Action::KillTorn: Die();
    case Action::Full: return SQLITE_FULL;
    case Action::IoError: return SQLITE_IOERR_FSYNC;
    default: break;
    }
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    if (rc == SQLITE_OK && Told(f))
        Told(f)->Synced(Name(f));
    return rc;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}

int xLock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}

int xUnlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}

int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}

int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}

int xSectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}

int xDeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}

int xShmMap(sqlite3_file* f, int pg, int size, int extend, void volatile** p)
{
    return Real(f)->pMethods->xShmMap(Real(f), pg, size, extend, p);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}

int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p)
{
    return Real(f)->pMethods->xFetch(Real(f), off, n, p);
}

int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
{
    return Real(f)->pMethods->xUnfetch(Real(f), off, p);
}

// Version 3 exposes the shared-memory and fetch entries; the order of the functions follows the
// fields of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,        xClose,     xRead,   xWrite,        xTruncate,  xSync,       xFileSize,
    xLock,    xUnlock,    xCheckReservedLock,     xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,  xShmLock,   xShmBarrier,            xShmUnmap,  xFetch,      xUnfetch,
};

// The real file lives directly after the header, and it is zeroed first so that its pMethods reads
// null if the real open fails.
int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->role = (flags & SQLITE_OPEN_MAIN_DB) ? 0 : (flags & SQLITE_OPEN_MAIN_JOURNAL) ? 1 : 2;
    // The engine's name pointer is kept only for persistent files, which is what makes temporaries
    // invisible to the listener.
    file->name = (flags & SQLITE_OPEN_DELETEONCLOSE) ? nullptr : name;
    std::memset(file->real, 0, std::size_t(S().real->szOsFile));
    const int rc = S().real->xOpen(S().real, name, file->real, flags, outFlags);
    // When the real open leaves no methods, ours are null too, which tells the engine not to call
    // xClose on this file.
    f->pMethods = file->real->pMethods ? &kMethods : nullptr;
    if (rc == SQLITE_OK && Told(f)) {
        // The system layer flushes the folder with a new journal's first sync.
        const bool journal = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL | SQLITE_OPEN_WAL);
        Told(f)->Opened(name, journal && (flags & SQLITE_OPEN_CREATE));
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // A deletion counts as 'd'; a delete has no full-disk code, so Full is reported as the delete
    // I/O error.
    switch (Take('d')) {
    case Action::KillTorn: Die();
    case Action::Full:
    case Action::IoError: return SQLITE_IOERR_DELETE;
    default: break;
    }
    const int rc = S().real->xDelete(S().real, name, syncDir);
    if (rc == SQLITE_OK && S().listener)
        S().listener->Deleted(name, syncDir & 1);
    return rc;
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return S().real->xAccess(S().real, name, flags, out);
}

int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return S().real->xFullPathname(S().real, name, n, out);
}

void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return S().real->xDlOpen(S().real, name);
}

void xDlError(sqlite3_vfs*, int n, char* msg)
{
    S().real->xDlError(S().real, n, msg);
}

void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void)
{
    return S().real->xDlSym(S().real, h, sym);
}

void xDlClose(sqlite3_vfs*, void* h)
{
    S().real->xDlClose(S().real, h);
}

int xRandomness(sqlite3_vfs*, int n, char* out)
{
    return S().real->xRandomness(S().real, n, out);
}

int xSleep(sqlite3_vfs*, int us)
{
    return S().real->xSleep(S().real, us);
}

int xCurrentTime(sqlite3_vfs*, double* t)
{
    return S().real->xCurrentTime(S().real, t);
}

int xGetLastError(sqlite3_vfs*, int n, char* out)
{
    return S().real->xGetLastError(S().real, n, out);
}

int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    return S().real->xCurrentTimeInt64(S().real, t);
}

int xSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p)
{
    return S().real->xSetSystemCall(S().real, name, p);
}

sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs*, const char* name)
{
    return S().real->xGetSystemCall(S().real, name);
}

const char* xNextSystemCall(sqlite3_vfs*, const char* name)
{
    return S().real->xNextSystemCall(S().real, name);
}

}  // namespace

void Install()
{
    // The registered struct must outlive its registration, hence the static. A second Install
    // returns early because S().real is already set.
    static sqlite3_vfs vfs;
    if (S().real)
        return;
    sqlite3_initialize();
    // Without the unix VFS there is nothing to forward to, so the process aborts.
    S().real = sqlite3_vfs_find("unix");
    if (!S().real)
        std::abort();
    // All fields, iVersion included, are copied from the real VFS, and then the name, the sizes
    // and every method are replaced.
    vfs = *S().real;
    vfs.szOsFile = int(sizeof(File)) + S().real->szOsFile;
    vfs.zName = "faultvfs";
    vfs.pAppData = nullptr;
    vfs.pNext = nullptr;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    vfs.xSetSystemCall = xSetSystemCall;
    vfs.xGetSystemCall = xGetSystemCall;
    vfs.xNextSystemCall = xNextSystemCall;
    // The second argument, 1, makes this VFS the default, so any connection that does not name a
    // VFS goes through it.
    sqlite3_vfs_register(&vfs, 1);
}

std::uint64_t Count()
{
    return S().count;
}

void Arm(Action action, std::uint64_t at)
{
    // at is absolute rather than counted from this point: with Count() at 100, Arm(action, 101)
    // targets the very next counted call. Arming clears fired.
    S().action = action;
    S().at = at;
    S().fired = false;
}

void Disarm()
{
    // Disarming leaves fired as it was.
    S().action = Action::None;
    S().at = 0;
}

bool Fired()
{
    return S().fired;
}

const std::string& Kinds()
{
    return S().kinds;
}

void OnCut(std::function<void()> cut)
{
    S().cut = std::move(cut);
}

void SetListener(Listener* listener)
{
    S().listener = listener;
}

void Step(char kind)
{
    // Any armed action on a step ends the process, including Full and IoError, which have no error
    // path in the program's own file work.
    if (Take(kind) != Action::None)
        Die();  // steps are only ever armed to end the process
}

}  // namespace faultvfs
