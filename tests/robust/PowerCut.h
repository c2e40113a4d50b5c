// A disk as a power cut leaves it. Every change made to the files and folders below a
// root is mirrored here: per file, its content at the last flush and the writes and
// truncations since; per folder, its names at the last flush and the creations, renames
// and removals since. Cut() writes out what may survive a cut at this moment: a file's
// content at its last flush, with each later change kept, lost, or (a write) kept in
// whole 512-byte sectors only; a folder's names at its last flush, with the first of
// its later changes (none, some or all of them, in order) applied.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace powercut {

class Disk {
public:
    // Everything below root as it is now counts as flushed; names in `skip` (directly
    // below root) are left out.
    Disk(const QString& root, const QStringList& skip);

    // A new file, empty, in place of any of that name.
    void Create(const QString& path);
    // A file opened, made when it does not exist. With flushFolderOnFlush its folder is
    // flushed with the file's next flush (the engine's rule for a new journal).
    void Open(const QString& path, bool flushFolderOnFlush = false);
    void Write(const QString& path, qint64 offset, QByteArrayView data);
    void Truncate(const QString& path, qint64 size);
    void Flush(const QString& path);
    void FlushFolder(const QString& path);
    void Rename(const QString& from, const QString& to);
    void Exchange(const QString& a, const QString& b);
    void Link(const QString& from, const QString& to);
    void Remove(const QString& path);
    void MakeFolder(const QString& path);

    // Writes what the cut leaves into the empty folder image (root's place), the
    // choices drawn from seed. Returns false when it cannot write there.
    bool Cut(const QString& image, std::uint32_t seed) const;

    // Changes not yet flushed (for the record of a trial).
    int Pending() const;

private:
    struct Change {
        qint64 offset = 0;  // a truncation: the new size
        QByteArray data;
        bool truncation = false;
    };
    struct Op {
        enum Kind { Put, Drop, Move, Swap } kind = Put;
        QString name = {}, other = {};  // Move: name -> other; Swap: name <-> other
        int node = -1;                  // Put
    };
    struct Node {
        bool folder = false;
        QByteArray durable;
        std::vector<Change> pending;
        bool flushFolderOnFlush = false;
        std::map<QString, int> durableEntries, entries;
        std::vector<Op> ops;
    };

    int NewNode(bool folder);
    void Scan(int node, const QString& path, const QStringList& skip);
    // The folder a path is in (made as needed) and its last name; -1 outside root.
    int Parent(const QString& path, QString* name);
    // The file or folder a path names now; with make, a missing file is made.
    int Find(const QString& path, bool make);
    static void Apply(std::map<QString, int>& entries, const Op& op);
    void Do(int folder, Op op);
    static QByteArray Current(const Node& file);

    QString root_;
    std::vector<Node> nodes_;  // [0] the root
};

}  // namespace powercut
