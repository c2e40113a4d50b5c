/*
 * Checks MD5String, which hashes the code page 936 bytes of a string and returns upper-case hex,
 * against Qt's MD5. The standard digest is kept for most lengths. It departs where the length
 * modulo 64 is 56 (56, 120, 184) at any size, and where it is 57 to 63 past the first block (121,
 * 127, 191, but not 57 or 63). The exact digests for the departing lengths are fixed so that any
 * change to them shows. ToAnsiBytes must give distinct bytes for every character.
 */
#include "core/modMD5.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString StandardMd5(const QByteArray& b)
{
    // Qt gives lower-case hex, so this upper-cases it to compare with MD5String.
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toUpper());
}

TEST(MD5String, RfcVectorsInUpperCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    };
    for (const auto& [text, hash] : cases)
        EXPECT_EQ(MD5String(QString::fromLatin1(text)), QString::fromLatin1(hash)) << text;
    // The lower-case form of the same digest must differ, so callers compare stored hashes with
    // exact case.
    EXPECT_NE(MD5String("abc"), QString("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(MD5String, LengthsThatFollowTheStandard)
{
    // 55 bytes plus 0x80 plus the 8-byte length fill one 64-byte block exactly; 57 and 63 spill
    // into a second block and still agree.
    for (int n : {55, 57, 63, 64, 100, 119, 128, 183}) {
        const QByteArray b(n, 'x');
        EXPECT_EQ(MD5String(QString::fromLatin1(b)), StandardMd5(b)) << n;
    }
}

TEST(MD5String, LengthsThatDepartFromTheStandard)
{
    for (int n : {56, 120, 121, 127, 184, 191}) {
        const QByteArray b(n, 'x');
        EXPECT_NE(MD5String(QString::fromLatin1(b)), StandardMd5(b)) << n;
    }
    // 56 bytes: one block of the bytes followed by the bit length, no 0x80.
    EXPECT_EQ(MD5String(QString(56, u'a')), "959729528C4D3149AAED8B0ACA8859BB");
    // 121 bytes: the last byte is never compressed.
    EXPECT_EQ(MD5String(QString(121, u'b')), "8803414E9B38DCC7646A8D800B6E95AE");
    // Changing the 121st character leaves the digest the same, which confirms that byte takes no
    // part.
    EXPECT_EQ(MD5String(QString(120, u'b') + u'c'), MD5String(QString(121, u'b')));
}

TEST(MD5String, HashesCodePage936Bytes)
{
    EXPECT_EQ(ToAnsiBytes(QStringLiteral("中")), QByteArray("\xD6\xD0"));
    EXPECT_EQ(MD5String(QStringLiteral("中")), StandardMd5(QByteArray("\xD6\xD0")));
    // 28 Chinese characters are 56 bytes: not the standard digest.
    const QString t(28, QChar(0x4E2D));
    // Each character here is 2 bytes, so 28 characters give 56 bytes and the remainder-56 case.
    EXPECT_EQ(ToAnsiBytes(t).size(), 56);
    EXPECT_NE(MD5String(t), StandardMd5(ToAnsiBytes(t)));
    // A leading space changes the digest, so password text is hashed without trimming.
    EXPECT_EQ(MD5String(" 888888"), StandardMd5(" 888888"));
    EXPECT_NE(MD5String(" 888888"), MD5String("888888"));
}

TEST(MD5String, EarlierDigestLeavesNoTrace)
{
    const QString first = MD5String(QString(57, u'z'));
    // The digest in between must not change the next result, so no state carries over from one
    // call to the next.
    MD5String(QString(63, u'q'));
    EXPECT_EQ(MD5String(QString(57, u'z')), first);
    EXPECT_EQ(MD5String(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(MD5String, CharactersOutsideGbkKeepTheirOwnCode)
{
    EXPECT_EQ(ToAnsiBytes(QStringLiteral("😀")), QByteArray("\x94\x39\xFC\x36"));
    EXPECT_EQ(ToAnsiBytes(QStringLiteral("a₩b")), QByteArray("a\x81\x36\xB2\x39" "b"));
    const QString passwords[] = {QStringLiteral("😀😀😀"), QStringLiteral("🙂🙂🙂"), QStringLiteral("???"),
                                 QStringLiteral("₩₩₩"), QStringLiteral("\uE78D\uE78D\uE78D")};
    QSet<QString> digests;
    for (const QString& p : passwords)
        digests.insert(MD5String(p));
    EXPECT_EQ(digests.size(), int(std::size(passwords)));
    // Question marks hash as themselves, so no unencodable character is replaced by '?' in the
    // bytes.
    EXPECT_EQ(MD5String("???"), StandardMd5("???"));
    EXPECT_EQ(MD5String(QStringLiteral("中文€")), StandardMd5("\xD6\xD0\xCE\xC4\x80"));

    // Every character of the basic plane and a few beyond it: no two share bytes.
    QSet<QByteArray> seen;
    int count = 0;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        // Surrogate code points are skipped because they are not characters of their own.
        if (cp >= 0xD800 && cp < 0xE000)
            continue;
        seen.insert(ToAnsiBytes(QString::fromUcs4(&cp, 1)));
        ++count;
    }
    for (char32_t cp : {0x1F600, 0x1F642, 0x20000, 0x10FFFF}) {
        seen.insert(ToAnsiBytes(QString::fromUcs4(&cp, 1)));
        ++count;
    }
    // The set size equals the count only if no two characters encode to the same bytes.
    EXPECT_EQ(seen.size(), count);
}

}  // namespace
