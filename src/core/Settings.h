// Settings kept outside the database, in a small file in the program folder.
#pragma once

#include <QString>

struct AppSettings {
    QString dbPassword;  // eight digits; opens the database file
    QString helpUrl;     // the online help page
    QString webUrl;      // the web site
};

inline constexpr const char* kSettingsFileName = "kelvaro.ini";

// Reads key=value lines; unknown keys and comments ('#', ';') are skipped.
// Returns false when the file can't be read.
bool LoadSettings(const QString& file, AppSettings& out);
// Writes the file readable and writable by the owner only.
bool SaveSettings(const QString& file, const AppSettings& s);
// A new random eight-digit database password.
QString NewDbPassword();
