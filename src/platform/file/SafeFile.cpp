/*
 * Wraps each file-system call the program makes in one path of control: Run or WriteAll first asks
 * the shared hook whether to inject an errno, then makes the call, then reports success to the
 * hook. Fail turns any resulting errno into a FileError that carries the path. New files are
 * created exclusively, written in full, fsynced and closed by Finish, and removed on any failure.
 * Staged and WriteAtomic chain UniqueName, WriteFile, Rename and FlushFolder, so a target is only
 * ever replaced by a complete, flushed file.
 */
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace safefile {
namespace {

// A function-local static, so the hook exists before any step uses it; until SetHook is called
// both callbacks are empty and every step runs unobserved.
Hook& TheHook()
{
    static Hook hook;
    return hook;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

const char* Verb(Step step)
{
    switch (step) {
    case Step::Create:
    case Step::MakeFolder: return "无法创建";
    case Step::Write: return "无法写入";
    case Step::Flush:
    case Step::FlushFolder: return "无法写入磁盘";
    case Step::Rename:
    case Step::Exchange:
    case Step::Link: return "无法改名为";
    case Step::Remove:
    case Step::RemoveFolder: return "无法删除";
    }
    // Reached only for a value outside the enum, which gives an empty verb.
    return "";
}

[[noreturn]] void Fail(const Event& e, int code)
{
    throw FileError(QString::fromUtf8(Verb(e.step)), e.path, code);
}

// Runs one step between the hook's two calls: its errno, 0 when it succeeded.
template <class F>
int Run(const Event& e, F&& step)
{
    // The hook is read by reference on each call, so a SetHook between steps takes effect at the
    // next step.
    const Hook& hook = TheHook();
    if (hook.before) {
        if (const int injected = hook.before(e))
            return injected;
    }
    // A failed call that left errno at 0 still counts as a failure, reported as EIO.
    if (!step())
        return errno ? errno : EIO;
    if (hook.after)
        hook.after(e);
    return 0;
}

bool Unsupported(int err)
{
    // These codes mean the kernel or file system lacks the call or flag; callers treat them as
    // "cannot" rather than as an error.
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

// Opens a new owner-only file for writing, never over an existing name or a link.
int CreateNew(const QString& path)
{
    int fd = -1;
    const int err = Run({Step::Create, path}, [&] {
        // O_EXCL refuses any existing name and O_NOFOLLOW refuses a final symbolic link, so the
        // file is always newly made by this call.
        fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (err) {
        // Closes any descriptor the open left behind before throwing.
        if (fd >= 0)
            ::close(fd);
        Fail({Step::Create, path}, err);
    }
    ::fchmod(fd, 0600);
    return fd;
}

void WriteAll(int fd, const QString& path, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        // Each pass is one event covering everything still unwritten; for example, with 10 bytes
        // at offset 0 and a write that returns 4, the next event has offset 4 and 6 bytes.
        Event e{Step::Write, path, {}, offset, QByteArrayView(data, size)};
        ssize_t n = 0;
        const Hook& hook = TheHook();
        if (hook.before) {
            if (const int injected = hook.before(e))
                Fail(e, injected);
        }
        n = ::write(fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // EINTR retries the same chunk; any other error throws, leaving the caller to close
            // and remove the file.
            Fail(e, errno);
        }
        // after sees only the bytes the system actually accepted, so a test can rebuild what
        // reached the file.
        e.data = QByteArrayView(data, n);
        if (hook.after)
            hook.after(e);
        data += n;
        size -= n;
        offset += n;
    }
}

void FlushDescriptor(int fd, const Event& e)
{
    if (const int err = Run(e, [&] { return ::fsync(fd) == 0; }))
        Fail(e, err);
}

// Finishes a new file: flushed and closed. On failure it is closed and removed.
void Finish(int fd, const QString& path)
{
    try {
        FlushDescriptor(fd, {Step::Flush, path});
    } catch (...) {
        ::close(fd);
        Remove(path);
        throw;
    }
    // close can report a deferred write error, so it is reported as a Write failure and the file
    // is removed.
    if (::close(fd) != 0) {
        const int err = errno;
        Remove(path);
        Fail({Step::Write, path}, err);
    }
}

void FlushPath(const Event& e, bool folder)
{
    // A folder is opened read-only with O_DIRECTORY so that fsync can flush its entries, which
    // makes a rename in it durable.
    const int fd = ::open(Native(e.path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        Fail(e, errno);
    try {
        FlushDescriptor(fd, e);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

}  // namespace

FileError::FileError(const QString& what, const QString& path, int code)
    : std::runtime_error((what + u' ' + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                          QString::fromLocal8Bit(std::strerror(code)))
                             .toStdString()),
      path_(path),
      code_(code)
{
}

void SetHook(Hook hook)
{
    TheHook() = std::move(hook);
}

bool Exists(const QString& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as an existing name.
    return ::lstat(Native(path).constData(), &st) == 0;
}

QString UniqueName(const QString& folder, const QString& prefix)
{
    for (;;) {
        // A 32-bit random number in hex, padded to 8 digits; for example prefix ".a." can give
        // ".a.00f3c91e". The name is only checked, not reserved: CreateNew's O_EXCL refuses it if
        // something takes it first.
        const QString path = folder + u'/' + prefix +
                             QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
        if (!Exists(path))
            return path;
    }
}

void CopyFile(const QString& from, const QString& to, Source source)
{
    // For Source::Ordinary a link given as from is refused at open.
    const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC | (source == Source::Ordinary ? O_NOFOLLOW : 0));
    if (in < 0)
        throw FileError(QStringLiteral("无法读取"), from, errno);
    struct stat st;
    // fstat on the open descriptor checks the very file that will be read; a folder, device or
    // pipe is reported as EINVAL.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        throw FileError(QStringLiteral("无法读取"), from, EINVAL);
    }
    int out = -1;
    try {
        out = CreateNew(to);
        std::vector<char> buffer(1 << 20);
        // done is the offset of the next chunk in the target, passed on so Write events carry the
        // right position.
        for (qint64 done = 0;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw FileError(QStringLiteral("无法读取"), from, errno);
            if (n == 0)
                break;
            WriteAll(out, to, buffer.data(), n, done);
            done += n;
        }
    } catch (...) {
        ::close(in);
        if (out >= 0) {
            ::close(out);
            Remove(to);
        }
        throw;
    }
    ::close(in);
    // The source is closed first; Finish then flushes and closes the target, and removes it if
    // that fails.
    Finish(out, to);
}

void WriteFile(const QString& path, QByteArrayView data)
{
    const int fd = CreateNew(path);
    try {
        WriteAll(fd, path, data.data(), data.size(), 0);
    } catch (...) {
        ::close(fd);
        Remove(path);
        throw;
    }
    Finish(fd, path);
}

void FlushFolder(const QString& folder)
{
    FlushPath({Step::FlushFolder, folder}, true);
}

void Rename(const QString& from, const QString& to)
{
    const Event e{Step::Rename, to, from};
    if (const int err = Run(e, [&] { return ::rename(Native(from).constData(), Native(to).constData()) == 0; }))
        Fail(e, err);
}

void RenameNoReplace(const QString& from, const QString& to)
{
    const Event e{Step::Rename, to, from};
    // The same event covers both the renameat2 attempt and the fallback, so the hook sees one
    // Rename.
    const int err = Run(e, [&] {
        if (::renameat2(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (!Unsupported(errno))
            return false;
        // A file system without the flag; nothing else writes in this folder meanwhile.
        if (Exists(to)) {
            // Setting errno makes Run report EEXIST, just as renameat2 with RENAME_NOREPLACE
            // would.
            errno = EEXIST;
            return false;
        }
        return ::rename(Native(from).constData(), Native(to).constData()) == 0;
    });
    if (err)
        Fail(e, err);
}

bool Exchange(const QString& a, const QString& b)
{
    const Event e{Step::Exchange, b, a};
    const int err = Run(e, [&] {
        return ::renameat2(AT_FDCWD, Native(a).constData(), AT_FDCWD, Native(b).constData(), RENAME_EXCHANGE) == 0;
    });
    // An unsupported exchange returns false without throwing, so the caller can choose another
    // strategy; any other error throws.
    if (err && !Unsupported(err))
        Fail(e, err);
    return !err;
}

bool Link(const QString& from, const QString& to)
{
    const Event e{Step::Link, to, from};
    const int err = Run(e, [&] { return ::link(Native(from).constData(), Native(to).constData()) == 0; });
    // EPERM is also taken to mean a file system without hard links, so it returns false; EEXIST
    // and the rest still throw.
    if (err && !Unsupported(err) && err != EPERM)
        Fail(e, err);
    return !err;
}

void Remove(const QString& path)
{
    const Event e{Step::Remove, path};
    const int err = Run(e, [&] { return ::unlink(Native(path).constData()) == 0; });
    if (err && err != ENOENT)
        Fail(e, err);
}

bool MakeFolder(const QString& path)
{
    const Event e{Step::MakeFolder, path};
    const int err = Run(e, [&] { return ::mkdir(Native(path).constData(), 0700) == 0; });
    // Returns false for any existing entry of that name, even one that is not a folder, and its
    // mode is left unchanged.
    if (err == EEXIST)
        return false;
    if (err)
        Fail(e, err);
    return true;
}

void RemoveTree(const QString& path) noexcept
{
    const QFileInfo fi(path);
    try {
        // isSymLink is tested first, so a link to a folder is unlinked itself and never descended
        // into.
        if (fi.isSymLink() || !fi.isDir()) {
            Remove(path);
            return;
        }
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            RemoveTree(entry.filePath());
        // The rmdir result is not checked, so a folder that cannot be removed is left in place, as
        // the catch does for thrown failures.
        Run({Step::RemoveFolder, path}, [&] { return ::rmdir(Native(path).constData()) == 0; });
    } catch (const FileError&) {
        // As far as it can: what stays is left.
    }
}

Staged::Staged(const QString& target, QByteArrayView data) : target_(target)
{
    const QFileInfo fi(target);
    // The temporary lives in the target's own folder, so the later rename stays within one file
    // system; for target /d/a.txt the name is /d/.a.txt. followed by eight hex digits.
    const QString temp = UniqueName(fi.absolutePath(), u'.' + fi.fileName() + u'.');
    WriteFile(temp, data);
    // temp_ is set only after WriteFile succeeds; on failure WriteFile has already removed the
    // partial file, and the destructor has nothing to do.
    temp_ = temp;
}

Staged::~Staged()
{
    if (!temp_.isEmpty()) {
        // A destructor must not throw, so a failed removal is ignored.
        try {
            Remove(temp_);
        } catch (const FileError&) {
        }
    }
}

void Staged::Place()
{
    Rename(temp_, target_);
    // Cleared only after the rename succeeds, so the destructor leaves the placed file alone; if
    // Rename throws, the temporary is still removed.
    temp_.clear();
    // Flushing the folder makes the new name durable; if this throws, the file has already
    // replaced the target.
    FlushFolder(QFileInfo(target_).absolutePath());
}

void WriteAtomic(const QString& path, QByteArrayView data)
{
    // The temporary Staged is destroyed at the end of this statement, which removes the temporary
    // file if Place failed before renaming.
    Staged(path, data).Place();
}

}  // namespace safefile
