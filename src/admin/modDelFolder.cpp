/*
 * Passes the path straight to safefile::RemoveTree.
 */
#include "admin/modDelFolder.h"

#include "platform/file/SafeFile.h"

void DelFolder(const QString& path)
{
    safefile::RemoveTree(path);
}
