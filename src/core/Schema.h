// The database file the program runs on: ten tables, their indexes and the shipped
// settings rows. The program itself never creates or alters a table.
#pragma once

#include <QString>

inline const QString kInitialAdminPassword = QStringLiteral("888888");

// Creates the encrypted database file at path (its folder must exist). Throws
// db::Error when the file exists already or cannot be written.
void CreateDatabase(const QString& path, const QString& password);

// For a program folder: makes DB/DB.qmd and DB/Pic/ (the owner's only), and the settings
// file when it holds no password (a new random password, the two web addresses).
// Refuses (returns false with a reason) when a database file is already there, in any
// letter case, or when the settings file cannot be read.
bool CreateProgramDatabase(const QString& appFolder, QString* error);
