/*
 * Reads and writes the settings file that carries the database password, and builds the user's
 * message when reading fails. ReadSettings reads the raw file through POSIX calls so it can tell a
 * missing file from one that exists but cannot be read. SaveSettings hands the text to
 * safefile::WriteAtomic. NewDbPassword supplies the password that CreateProgramDatabase stores
 * there.
 */
#include "core/Settings.h"

#include "platform/file/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString SystemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

SettingsFault ReadSettings(const QString& file, AppSettings& out, QString* reason)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (reason)
            *reason = SystemText(err);
        // Only ENOENT counts as Missing. A permission error, for example, is Unreadable, which
        // CreateProgramDatabase refuses rather than overwrite.
        return err == ENOENT ? SettingsFault::Missing : SettingsFault::Unreadable;
    }
    QByteArray bytes;
    struct stat st {};
    int err = 0;
    // A folder or device is refused before any read; a folder gives EISDIR as the reason.
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    char buf[4096];
    while (!err) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        // Zero bytes means end of file. An error also ends the loop, with err set.
        if (n <= 0)
            break;
        bytes.append(buf, int(n));
    }
    ::close(fd);
    if (err) {
        if (reason)
            *reason = SystemText(err);
        return SettingsFault::Unreadable;
    }

    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))  // a byte order mark left by an editor
        text.remove(0, 1);
    // Empty only when nothing but whitespace remains after the byte order mark. The fields of out
    // are left untouched then.
    if (text.trimmed().isEmpty())
        return SettingsFault::Empty;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';') || line.startsWith(u'['))
            continue;
        const int eq = line.indexOf(u'=');
        // Lines with no '=', or with nothing before it, are skipped. Keys ignore case and both
        // sides are trimmed, so " DBPassword = 12345678 " sets dbPassword to "12345678". A
        // repeated key keeps its last value, and a key that is absent leaves out as it was.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == u"dbpassword")
            out.dbPassword = value;
        else if (key == u"helpurl")
            out.helpUrl = value;
        else if (key == u"weburl")
            out.webUrl = value;
    }
    return out.dbPassword.isEmpty() ? SettingsFault::NoPassword : SettingsFault::None;
}

bool LoadSettings(const QString& file, AppSettings& out)
{
    const SettingsFault f = ReadSettings(file, out);
    // Empty and NoPassword still count as loaded.
    return f != SettingsFault::Missing && f != SettingsFault::Unreadable;
}

QString SettingsFaultText(SettingsFault fault, const QString& file, const QString& reason)
{
    const QString name = QFileInfo(file).absoluteFilePath();
    const QString why = QStringLiteral("\r\n数据库口令保存在这个设置文件中，没有它无法打开数据库。");
    switch (fault) {
    case SettingsFault::None:
        break;
    case SettingsFault::Missing:
        return QStringLiteral("找不到设置文件 %1。").arg(name) + why;
    case SettingsFault::Unreadable:
        return QStringLiteral("无法读取设置文件 %1 (%2)。").arg(name, reason) + why;
    case SettingsFault::Empty:
        return QStringLiteral("设置文件 %1 是空的。").arg(name) + why;
    case SettingsFault::NoPassword:
        return QStringLiteral("设置文件 %1 中没有数据库口令 (DbPassword)，无法打开数据库。").arg(name);
    }
    return {};
}

bool SaveSettings(const QString& file, const AppSettings& s, QString* error)
{
    auto fail = [&](const QString& what, int err) {
        if (error)
            *error = what + QStringLiteral(": ") + SystemText(err);
        return false;
    };
    const QByteArray target = QFile::encodeName(file);
    struct stat st {};
    // lstat does not follow links, so a link is refused with ELOOP and any other non-file with
    // EINVAL. A file that does not exist yet passes.
    if (::lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(QStringLiteral("not a regular file: ") + file, S_ISLNK(st.st_mode) ? ELOOP : EINVAL);

    const QByteArray text = QStringLiteral(
        "# Kelvaro POS settings (keep private: holds the database password)\n"
        "DbPassword=%1\nHelpUrl=%2\nWebUrl=%3\n").arg(s.dbPassword, s.helpUrl, s.webUrl).toUtf8();
    // A new file of its own, owner-only from the start, flushed and moved over the old one.
    try {
        safefile::WriteAtomic(file, text);
    } catch (const safefile::FileError& e) {
        return fail(QStringLiteral("cannot write ") + file, e.code());
    }
    return true;
}

QString NewDbPassword()
{
    QString p;
    // bounded(10) gives 0 to 9, so each draw adds one digit character; eight draws make a password
    // such as "40917263".
    for (int i = 0; i < 8; ++i)
        p += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return p;
}
