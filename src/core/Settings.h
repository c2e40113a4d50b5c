// Settings kept outside the database, in a small file in the program folder.
#pragma once

#include <QString>

struct AppSettings {
    QString dbPassword;  // eight digits; opens the database file
    QString helpUrl;     // the online help page
    QString webUrl;      // the web site
};

inline constexpr const char* kSettingsFileName = "kelvaro.ini";

// What keeps the settings file from giving a database password.
enum class SettingsFault { None, Missing, Unreadable, Empty, NoPassword };

// Reads key=value lines; unknown keys and comments ('#', ';') are skipped. `reason`
// receives the system's text when the file cannot be read.
SettingsFault ReadSettings(const QString& file, AppSettings& out, QString* reason = nullptr);
// Returns false when the file can't be read.
bool LoadSettings(const QString& file, AppSettings& out);
// The message for a fault, naming the file.
QString SettingsFaultText(SettingsFault fault, const QString& file, const QString& reason = {});

// Writes the file readable and writable by the owner only: a new private file beside it,
// moved into place. Refuses when the file is a symbolic link.
bool SaveSettings(const QString& file, const AppSettings& s, QString* error = nullptr);
// A new random eight-digit database password.
QString NewDbPassword();
