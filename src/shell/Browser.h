#pragma once

#include <QString>

// Opens a web address in the browser; says "调用浏览器错误！" when none starts.
void OpenInBrowser(const QString& url);
