#include "core/Settings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

bool LoadSettings(const QString& file, AppSettings& out)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';') || line.startsWith(u'['))
            continue;
        const int eq = line.indexOf(u'=');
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
    return true;
}

bool SaveSettings(const QString& file, const AppSettings& s)
{
    const QByteArray text = QStringLiteral(
        "# Kelvaro POS settings (keep private: holds the database password)\n"
        "DbPassword=%1\nHelpUrl=%2\nWebUrl=%3\n").arg(s.dbPassword, s.helpUrl, s.webUrl).toUtf8();
    // Created owner-only from the start, then moved into place.
    const QByteArray tmp = QFile::encodeName(file + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    bool ok = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.constData(), QFile::encodeName(file).constData()) == 0;
    if (!ok)
        ::unlink(tmp.constData());
    return ok;
}

QString NewDbPassword()
{
    QString p;
    for (int i = 0; i < 8; ++i)
        p += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return p;
}
