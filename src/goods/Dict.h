// The brand and size dictionaries. A dictionary is stored as one text, its entries
// joined by "/" in the order they were added; the empty text holds no entries. Entries
// compare exactly (letter case and spaces count).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The entries of a stored text: every piece between "/" (empty pieces included).
QStringList DictSplit(const QString& text);
bool DictContains(const QString& text, const QString& entry);
// The entry alone when the text is empty, else text & "/" & entry.
QString DictAppend(const QString& text, const QString& entry);
// The first entry equal to oldEntry becomes newEntry; unchanged when none is equal.
QString DictReplace(const QString& text, const QString& oldEntry, const QString& newEntry);
// Every entry equal to the given one is dropped.
QString DictDelete(const QString& text, const QString& entry);

// Where the two dictionaries are stored: the tSetting rows "shoepinpai" and "shoesize".
enum class DictKind { Brand, Size };
QString DictSettingKey(DictKind kind);
// The stored text; nullopt when the dictionary's row is missing.
std::optional<QString> LoadDict(DictKind kind);
// Stores the text; false (nothing written) when the row is missing.
bool StoreDict(DictKind kind, const QString& text);
// Appends the entry unless it is listed already; a missing row is left alone.
void AddToDict(DictKind kind, const QString& entry);
