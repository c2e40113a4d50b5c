/*
 * Keeps an in-memory model of a folder tree in which each file has contents that survive a power
 * cut plus a list of unflushed writes and truncations, and each folder has names that survive plus
 * a list of unflushed name changes. The constructor reads the real tree as fully durable. Create,
 * Open, Write, Truncate, Rename, Exchange, Link, Remove and MakeFolder then record pending
 * changes, and Flush or FlushFolder make them durable. Cut writes into a folder one random outcome
 * of losing power at that moment, drawn from a seed.
 */
#include "PowerCut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <random>

namespace powercut {
namespace {

// The unit in which Cut tears a write: each 512-byte-aligned piece of a torn write survives or is
// lost on its own.
constexpr qint64 kSector = 512;

QString Clean(const QString& path)
{
    return QDir::cleanPath(path);
}

// Writes piece at offset, padding with zero bytes when the offset lies past the end; for example
// "ab" with "xy" at offset 4 becomes "ab\0\0xy". An empty piece leaves content untouched, even its
// size.
void Put(QByteArray& content, qint64 offset, QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    if (content.size() < offset + piece.size())
        content.resize(offset + piece.size(), '\0');
    std::copy(piece.begin(), piece.end(), content.begin() + offset);
}

}  // namespace

// Replays one name change on a folder's entries. Taking a missing name yields -1 and giving -1
// does nothing, so dropping or moving an absent name is a no-op, a move onto an existing name
// replaces it, and a swap with one name absent acts as a move.
void Disk::Apply(std::map<QString, int>& entries, const Op& op)
{
    auto take = [&](const QString& name) {
        auto it = entries.find(name);
        if (it == entries.end())
            return -1;
        const int node = it->second;
        entries.erase(it);
        return node;
    };
    auto give = [&](const QString& name, int node) {
        if (node >= 0)
            entries[name] = node;
    };
    switch (op.kind) {
    case Op::Put: give(op.name, op.node); break;
    case Op::Drop: take(op.name); break;
    case Op::Move: {
        const int moved = take(op.name);
        if (moved >= 0)
            give(op.other, moved);
        break;
    }
    case Op::Swap: {
        const int a = take(op.name);
        const int b = take(op.other);
        give(op.name, b);
        give(op.other, a);
        break;
    }
    }
}

// Node 0 is the root. The skip names apply only to the root's own entries, since deeper scans get
// an empty list.
Disk::Disk(const QString& root, const QStringList& skip) : root_(Clean(root))
{
    NewNode(true);
    Scan(0, root_, skip);
}

int Disk::NewNode(bool folder)
{
    nodes_.emplace_back();
    nodes_.back().folder = folder;
    return int(nodes_.size()) - 1;
}

void Disk::Scan(int node, const QString& path, const QStringList& skip)
{
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        // Symbolic links are left out of the model, together with whatever they point to.
        if (skip.contains(e.fileName()) || e.isSymLink())
            continue;
        const int child = NewNode(e.isDir());
        if (e.isDir()) {
            Scan(child, e.filePath(), {});
        } else {
            QFile f(e.filePath());
            // A file that cannot be read is modelled as empty.
            if (f.open(QIODevice::ReadOnly))
                nodes_[std::size_t(child)].durable = f.readAll();
        }
        nodes_[std::size_t(node)].entries[e.fileName()] = child;
        nodes_[std::size_t(node)].durableEntries[e.fileName()] = child;
    }
}

void Disk::Do(int folder, Op op)
{
    Apply(nodes_[std::size_t(folder)].entries, op);
    nodes_[std::size_t(folder)].ops.push_back(std::move(op));
}

// Walks from the root to the folder holding the last part of path, returns that folder and gives
// the last name through name. Returns -1 for a path outside the root, for the root itself, or for
// a path running through a file.
int Disk::Parent(const QString& path, QString* name)
{
    const QString p = Clean(path);
    if (!p.startsWith(root_ + u'/'))
        return -1;
    const QStringList parts = p.mid(root_.size() + 1).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return -1;
    int folder = 0;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        auto& entries = nodes_[std::size_t(folder)].entries;
        auto it = entries.find(parts[i]);
        int next;
        if (it == entries.end()) {
            // A folder made outside the watched steps: as new as can be.
            next = NewNode(true);
            Do(folder, {Op::Put, parts[i], {}, next});
        } else {
            next = it->second;
        }
        if (!nodes_[std::size_t(next)].folder)
            return -1;
        folder = next;
    }
    *name = parts.back();
    return folder;
}

// Returns the node at path. With make, a missing name becomes a new empty file entered by an
// unflushed Put; without it, a missing name gives -1.
int Disk::Find(const QString& path, bool make)
{
    QString name;
    const int folder = Parent(path, &name);
    if (folder < 0)
        return -1;
    auto& entries = nodes_[std::size_t(folder)].entries;
    auto it = entries.find(name);
    if (it != entries.end())
        return it->second;
    if (!make)
        return -1;
    const int file = NewNode(false);
    Do(folder, {Op::Put, name, {}, file});
    return file;
}

// The contents a reader would see now: the durable bytes with each pending change replayed in
// order. A truncation to a larger size pads with zeros.
QByteArray Disk::Current(const Node& file)
{
    QByteArray content = file.durable;
    for (const Change& c : file.pending) {
        if (c.truncation)
            content.resize(c.offset, '\0');
        else
            Put(content, c.offset, c.data);
    }
    return content;
}

void Disk::Create(const QString& path)
{
    QString name;
    const int folder = Parent(path, &name);
    if (folder >= 0)
        Do(folder, {Op::Put, name, {}, NewNode(false)});
}

void Disk::Open(const QString& path, bool flushFolderOnFlush)
{
    const int file = Find(path, true);
    // The flag lasts only until the next Flush, which clears it, so only that flush also makes the
    // folder's names durable.
    if (file >= 0 && flushFolderOnFlush)
        nodes_[std::size_t(file)].flushFolderOnFlush = true;
}

void Disk::Write(const QString& path, qint64 offset, QByteArrayView data)
{
    const int file = Find(path, true);
    // toByteArray copies the data, so the caller's buffer need not outlive the call.
    if (file >= 0 && !data.isEmpty())
        nodes_[std::size_t(file)].pending.push_back({offset, data.toByteArray(), false});
}

void Disk::Truncate(const QString& path, qint64 size)
{
    const int file = Find(path, true);
    if (file >= 0)
        nodes_[std::size_t(file)].pending.push_back({size, {}, true});
}

void Disk::Flush(const QString& path)
{
    // The root's own path finds nothing here, because Parent refuses it, so flushing it does
    // nothing; FlushFolder handles the root.
    const int file = Find(path, false);
    if (file < 0)
        return;
    Node& n = nodes_[std::size_t(file)];
    if (n.folder) {
        FlushFolder(path);
        return;
    }
    n.durable = Current(n);
    n.pending.clear();
    if (n.flushFolderOnFlush) {
        n.flushFolderOnFlush = false;
        FlushFolder(QFileInfo(Clean(path)).path());
    }
}

void Disk::FlushFolder(const QString& path)
{
    // The root is matched by path here because Find cannot reach it.
    const int folder = Clean(path) == root_ ? 0 : Find(path, false);
    if (folder < 0 || !nodes_[std::size_t(folder)].folder)
        return;
    Node& n = nodes_[std::size_t(folder)];
    n.durableEntries = n.entries;
    n.ops.clear();
}

void Disk::Rename(const QString& from, const QString& to)
{
    QString fromName, toName;
    const int source = Parent(from, &fromName);
    const int target = Parent(to, &toName);
    if (source < 0 || target < 0)
        return;
    // Within one folder a rename is a single op, kept or lost whole. Across folders it is two ops
    // in two folders, so a cut may leave the file under both names or under neither.
    if (source == target) {
        Do(source, {Op::Move, fromName, toName});
        return;
    }
    const int node = Find(from, false);
    if (node < 0)
        return;
    Do(target, {Op::Put, toName, {}, node});
    Do(source, {Op::Drop, fromName});
}

void Disk::Exchange(const QString& a, const QString& b)
{
    QString aName, bName;
    const int folderA = Parent(a, &aName);
    const int folderB = Parent(b, &bName);
    // Only names in the same folder can be swapped; otherwise nothing is recorded.
    if (folderA < 0 || folderA != folderB)
        return;
    Do(folderA, {Op::Swap, aName, bName});
}

void Disk::Link(const QString& from, const QString& to)
{
    const int node = Find(from, false);
    QString name;
    const int folder = Parent(to, &name);
    // The new name points at the same node, so later writes show under both names, and Cut writes
    // that node's image once.
    if (node >= 0 && folder >= 0)
        Do(folder, {Op::Put, name, {}, node});
}

void Disk::Remove(const QString& path)
{
    QString name;
    const int folder = Parent(path, &name);
    // Recorded even when the name is absent; Apply then ignores it.
    if (folder >= 0)
        Do(folder, {Op::Drop, name});
}

void Disk::MakeFolder(const QString& path)
{
    QString name;
    const int folder = Parent(path, &name);
    if (folder >= 0 && !nodes_[std::size_t(folder)].entries.count(name))
        Do(folder, {Op::Put, name, {}, NewNode(true)});
}

// Counts unflushed writes, truncations and name changes over all nodes, including nodes that no
// name reaches any more.
int Disk::Pending() const
{
    int n = 0;
    for (const Node& node : nodes_)
        n += int(node.pending.size() + node.ops.size());
    return n;
}

bool Disk::Cut(const QString& image, std::uint32_t seed) const
{
    std::mt19937 rng(seed);
    auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::map<int, QByteArray> files;  // a file reached by two names is cut once

    // Caching per node also makes the two calls on one line below return the same bytes.
    auto fileImage = [&](int id) -> const QByteArray& {
        auto it = files.find(id);
        if (it != files.end())
            return it->second;
        const Node& n = nodes_[std::size_t(id)];
        QByteArray content = n.durable;
        const int mode = draw(3);  // 0 every change lost, 1 every change kept, 2 each on its own
        for (const Change& c : n.pending) {
            const int fate = mode == 2 ? draw(3) : mode;  // 2: a write torn into sectors
            if (fate == 0)
                continue;
            // A truncation drawn fate 2 still applies whole; only writes tear.
            if (c.truncation) {
                content.resize(c.offset, '\0');
                continue;
            }
            if (fate == 1) {
                Put(content, c.offset, c.data);
                continue;
            }
            // For example, a 30-byte write at offset 500 tears into bytes 500 to 511 and 512 to
            // 529, each kept on its own coin flip.
            for (qint64 at = c.offset; at < c.offset + c.data.size();) {
                const qint64 end = std::min((at / kSector + 1) * kSector, c.offset + c.data.size());
                if (draw(2))
                    Put(content, at, QByteArrayView(c.data).sliced(at - c.offset, end - at));
                at = end;
            }
        }
        return files[id] = content;
    };

    std::function<bool(int, const QString&)> folderImage = [&](int id, const QString& path) {
        const Node& n = nodes_[std::size_t(id)];
        std::map<QString, int> entries = n.durableEntries;
        const int mode = draw(3);  // 0 none of the changes, 1 all, 2 the first some
        // For mode 2, draw(n + 1) keeps from 0 to n ops, always a prefix in the order they were
        // done.
        const std::size_t kept = mode == 0 ? 0 : mode == 1 ? n.ops.size() : std::size_t(draw(int(n.ops.size()) + 1));
        for (std::size_t i = 0; i < kept; ++i)
            Apply(entries, n.ops[i]);
        for (const auto& [name, child] : entries) {
            const QString childPath = path + u'/' + name;
            if (nodes_[std::size_t(child)].folder) {
                // A child folder that already exists in the image makes mkdir fail, and Cut then
                // returns false.
                if (!QDir().mkdir(childPath) || !folderImage(child, childPath))
                    return false;
                continue;
            }
            QFile f(childPath);
            // Opening WriteOnly replaces any file of that name already in the image.
            if (!f.open(QIODevice::WriteOnly) || f.write(fileImage(child)) != fileImage(child).size())
                return false;
        }
        return true;
    };
    // Entries are visited in name order, so for a given seed and recorded state the draws, and the
    // image, come out the same.
    return QDir().mkpath(image) && folderImage(0, Clean(image));
}

}  // namespace powercut
