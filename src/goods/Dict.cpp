/*
 * Edits a dictionary kept as one "/"-joined text, and reads or writes it through the tSetting row
 * keyed "shoepinpai" or "shoesize". Splitting, appending, replacing and deleting work on the text
 * alone; LoadDict, StoreDict and AddToDict go through gDB.
 */
#include "goods/Dict.h"

#include "core/modMain.h"

namespace {
constexpr QChar kSeparator = u'/';
}  // namespace

QStringList DictSplit(const QString& text)
{
    // Without this check, splitting "" would yield one empty entry instead of none.
    if (text.isEmpty())
        return {};
    return text.split(kSeparator);
}

bool DictContains(const QString& text, const QString& entry)
{
    return DictSplit(text).contains(entry);
}

QString DictAppend(const QString& text, const QString& entry)
{
    return text.isEmpty() ? entry : text + kSeparator + entry;
}

QString DictReplace(const QString& text, const QString& oldEntry, const QString& newEntry)
{
    QStringList entries = DictSplit(text);
    const qsizetype i = entries.indexOf(oldEntry);
    if (i < 0)
        return text;
    entries[i] = newEntry;
    return entries.join(kSeparator);
}

QString DictDelete(const QString& text, const QString& entry)
{
    QStringList entries = DictSplit(text);
    entries.removeAll(entry);
    // Deleting "a" from "a/b/a" gives "b"; deleting the only entry gives the empty text.
    return entries.join(kSeparator);
}

QString DictSettingKey(DictKind kind)
{
    return kind == DictKind::Brand ? QStringLiteral("shoepinpai") : QStringLiteral("shoesize");
}

std::optional<QString> LoadDict(DictKind kind)
{
    db::Recordset rs(gDB);
    // When several rows share the key, the lowest rowid is read, the same row that StoreDict
    // updates.
    rs.Open(QStringLiteral("select Value from tSetting where Key=? order by rowid limit 1"), {DictSettingKey(kind)});
    if (rs.Eof())
        return std::nullopt;
    return rs[0].Text();
}

bool StoreDict(DictKind kind, const QString& text)
{
    // The count of changed rows tells whether the row existed; zero means nothing was written.
    return gDB.Execute(QStringLiteral("update tSetting set Value=? where rowid=(select min(rowid) from tSetting where Key=?)"),
                       {text, DictSettingKey(kind)}) > 0;
}

void AddToDict(DictKind kind, const QString& entry)
{
    const std::optional<QString> text = LoadDict(kind);
    if (text && !DictContains(*text, entry))
        StoreDict(kind, DictAppend(*text, entry));
}
