#include "core/DateSql.h"

#include <QStringList>

QString DayOf(const QString& c)
{
    // "Y-M-D": Y is the text's leading number, M follows the first "-", D the second.
    const QString rest = QStringLiteral("substr(%1,instr(%1,'-')+1)").arg(c);
    return QStringLiteral("(cast(%1 as integer)*10000+cast(%2 as integer)*100+cast(substr(%2,instr(%2,'-')+1) as integer))")
        .arg(c, rest);
}

qint64 DayNumber(const QString& dateKey)
{
    const QStringList parts = dateKey.trimmed().split(u'-');
    if (parts.size() != 3)
        return 0;
    qint64 n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].toLongLong(&ok);
        if (!ok || n[i] < 0 || (i > 0 && n[i] > 99))
            return 0;
    }
    return n[0] * 10000 + n[1] * 100 + n[2];
}
