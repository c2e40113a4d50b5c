// The program's own file work, each step reaching the disk in a known order: a new file
// is written whole and flushed before anything names it in place of another, a rename
// is on the disk once its folder is flushed. Every step passes one hook, through which
// tests fail a step or follow what has reached the disk.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <stdexcept>

namespace safefile {

enum class Step {
    Create,        // a new file (path)
    Write,         // bytes into it (path, offset, data)
    Flush,         // a file's content to the disk (path)
    FlushFolder,   // a folder's names to the disk (path)
    Rename,        // from -> path, replacing what path named
    Exchange,      // from and path swap their files
    Link,          // path becomes a second name of from
    Remove,        // a file's name (path)
    MakeFolder,    // path
    RemoveFolder,  // an empty folder (path)
};

struct Event {
    Step step = Step::Create;
    QString path = {};         // the file or folder the step makes or changes
    QString from = {};         // Rename, Exchange, Link: the other name
    qint64 offset = 0;         // Write: the bytes of the file written before
    QByteArrayView data = {};  // Write: the bytes
};

// before runs ahead of each step: a non-zero errno fails the step as the system would.
// after runs once a step has succeeded.
struct Hook {
    std::function<int(const Event&)> before;
    std::function<void(const Event&)> after;
};
void SetHook(Hook hook);

// A failed step; what() names it, the path and the system's text.
class FileError : public std::runtime_error {
public:
    FileError(const QString& what, const QString& path, int code);
    const QString& path() const { return path_; }
    int code() const { return code_; }  // errno

private:
    QString path_;
    int code_;
};

// Whether anything (a link included) has this name.
bool Exists(const QString& path);
// A name in folder that nothing has yet: prefix and eight hex digits.
QString UniqueName(const QString& folder, const QString& prefix);

enum class Source { Any, Ordinary };  // Ordinary: a link or anything but a file is refused
// Copies from into the new file to (owner-only), flushed. A partial copy is removed.
void CopyFile(const QString& from, const QString& to, Source source = Source::Any);
// Writes the new file path (owner-only), flushed. A partial file is removed.
void WriteFile(const QString& path, QByteArrayView data);

void FlushFolder(const QString& folder);

// Moves from to to, replacing what to named.
void Rename(const QString& from, const QString& to);
// Moves from to to, never over an existing name.
void RenameNoReplace(const QString& from, const QString& to);
// Swaps the files of two names in one step; false when the file system cannot.
bool Exchange(const QString& a, const QString& b);
// Gives from the second name to, never over an existing name; false when the file
// system has no links.
bool Link(const QString& from, const QString& to);
// Removes a file's name; one that is already gone is no failure.
void Remove(const QString& path);
// Makes an owner-only folder; false when the name exists already.
bool MakeFolder(const QString& path);
// Removes a folder (or file) with everything in it, as far as it can; a link is removed
// itself, never what it points to.
void RemoveTree(const QString& path) noexcept;

// A new file written beside its target under a hidden name and flushed; Place() puts it
// in place of the target in one rename and flushes the folder. Unplaced, it is removed.
class Staged {
public:
    Staged(const QString& target, QByteArrayView data);
    ~Staged();
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    void Place();

private:
    QString target_, temp_;
};

// Replaces (or makes) the file in one step that either happens whole or not at all.
void WriteAtomic(const QString& path, QByteArrayView data);

}  // namespace safefile
