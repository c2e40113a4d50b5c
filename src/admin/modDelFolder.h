// Deleting a folder with everything in it.
#pragma once

#include <QString>

// Deletes the folder (or file) at path with all its contents, without asking. A link is
// removed itself: nothing it points to is touched.
void DelFolder(const QString& path);
