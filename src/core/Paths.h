// File names inside the program folder are matched without regard to letter case,
// so "db\DB.qmd" and "DB/DB.Qmd" name one file.
#pragma once

#include <QString>

// base: an existing folder; rel: a relative path with "\" or "/" separators.
// Each part names the existing entry that matches it in any letter case, or is kept as
// given when none does. The result uses "/" and keeps a trailing separator.
QString ResolvePath(const QString& base, const QString& rel);
