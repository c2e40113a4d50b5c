// Password digest: MD5 rounds over the text's code page 936 bytes, with the
// program's own last-block rule (stored hashes depend on it).
#pragma once

#include <QByteArray>
#include <QString>

// Text as code page 936 (GBK) bytes; a character GBK cannot hold takes its GB18030 code.
QByteArray ToAnsiBytes(const QString& text);

// 32 upper-case hex digits.
QString MD5Bytes(const QByteArray& bytes);
QString MD5String(const QString& text);
