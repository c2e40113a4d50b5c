// Makes a new, empty database for the program: DB/DB.qmd, DB/Pic/ and the settings
// file in the program folder (by default the folder this tool is in).
#include "core/Schema.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/stat.h>
#include <cstdio>

int main(int argc, char** argv)
{
    ::umask(077);  // everything it makes is the owner's only
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(u'-'))) {
        std::fprintf(stderr, "usage: kelvaro-newdb [program-folder]\n");
        return 2;
    }
    const QString folder =
        args.size() == 2 ? QDir(args[1]).absolutePath() : QCoreApplication::applicationDirPath();
    QString error;
    if (!CreateProgramDatabase(folder, &error)) {
        std::fprintf(stderr, "kelvaro-newdb: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("database created in %s\n", QDir::toNativeSeparators(folder).toLocal8Bit().constData());
    return 0;
}
