#include "core/modMD5.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace {

// One digest at a time, as the state is module-wide.
struct Md5State {
    std::int64_t count = 0;  // bytes fed so far
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    std::array<std::uint8_t, 64> buffer{};
};

std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Decode(const std::uint8_t* in, std::uint32_t* out)
{
    for (int i = 0; i < 16; ++i)
        out[i] = std::uint32_t(in[i * 4]) | (std::uint32_t(in[i * 4 + 1]) << 8) |
                 (std::uint32_t(in[i * 4 + 2]) << 16) | (std::uint32_t(in[i * 4 + 3]) << 24);
}

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

template <std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
                 int s, std::uint32_t ac)
{
    a = RotateLeft(a + Fn(b, c, d) + x + ac, s) + b;
}

void MD5Transform(Md5State& st, const std::uint8_t* block)
{
    static constexpr std::uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

    std::uint32_t x[16];
    Decode(block, x);
    std::uint32_t a = st.a, b = st.b, c = st.c, d = st.d;
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        int k = 0;
        switch (round) {
        case 0: k = i; break;
        case 1: k = (5 * i + 1) % 16; break;
        case 2: k = (3 * i + 5) % 16; break;
        default: k = (7 * i) % 16; break;
        }
        const int s = S[round][i % 4];
        switch (round) {
        case 0: Step<F>(a, b, c, d, x[k], s, K[i]); break;
        case 1: Step<G>(a, b, c, d, x[k], s, K[i]); break;
        case 2: Step<H>(a, b, c, d, x[k], s, K[i]); break;
        default: Step<I>(a, b, c, d, x[k], s, K[i]); break;
        }
        // rotate the roles: (a, b, c, d) <- (d, a, b, c)
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = a;
        a = t;
    }
    st.a += a;
    st.b += b;
    st.c += c;
    st.d += d;
}

void MD5Init(Md5State& st)
{
    st.count = 0;
    st.a = 0x67452301;
    st.b = 0xefcdab89;
    st.c = 0x98badcfe;
    st.d = 0x10325476;
}

void MD5Update(Md5State& st, const std::uint8_t* in, std::int64_t len)
{
    std::int64_t index = st.count % 64;
    st.count += len;
    std::int64_t i = 0;
    const std::int64_t partLen = 64 - index;
    if (len >= partLen) {
        std::memcpy(st.buffer.data() + index, in, std::size_t(partLen));
        MD5Transform(st, st.buffer.data());
        for (i = partLen; i + 63 < len; i += 64)
            MD5Transform(st, in + i);
        index = 0;
    }
    if (len > i)
        std::memcpy(st.buffer.data() + index, in + i, std::size_t(len - i));
}

// The pad length is 56 - r for r <= 56, else 120 - n with n the whole byte count: for
// r = 56 no 0x80 byte is fed, and for r > 56 with n >= 64 the negative pad length
// winds the count back to 120, so the length lands over the tail's last bytes.
void MD5Final(Md5State& st)
{
    const std::int64_t n = st.count;
    std::uint8_t bits[8] = {};
    const std::uint64_t bitLen = std::uint64_t(std::uint32_t(n * 8));
    for (int i = 0; i < 4; ++i)
        bits[i] = std::uint8_t(bitLen >> (8 * i));

    const std::int64_t r = n % 64;
    const std::int64_t padLen = r <= 56 ? 56 - r : 120 - n;
    static constexpr std::uint8_t pad[64] = {0x80};
    if (padLen > 0)
        MD5Update(st, pad, padLen);
    else if (padLen < 0)
        st.count += padLen;
    MD5Update(st, bits, 8);
}

QString DigestHex(const Md5State& st)
{
    QString out;
    out.reserve(32);
    for (std::uint32_t w : {st.a, st.b, st.c, st.d})
        for (int i = 0; i < 4; ++i)
            out += QString::asprintf("%02X", unsigned((w >> (8 * i)) & 0xff));
    return out;
}

}  // namespace

namespace {

// Converts one character (its UTF-8 bytes) with cd; empty when cd cannot hold it.
QByteArray ConvertOne(iconv_t cd, const char* utf8, std::size_t len)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* in = const_cast<char*>(utf8);
    char* o = buf;
    std::size_t inLeft = len, oLeft = sizeof buf;
    if (iconv(cd, &in, &inLeft, &o, &oLeft) == std::size_t(-1) || inLeft != 0 ||
        iconv(cd, nullptr, nullptr, &o, &oLeft) == std::size_t(-1))
        return {};
    return QByteArray(buf, int(o - buf));
}

std::uint32_t DecodeUtf8(const unsigned char* p, std::size_t len)
{
    if (len == 1)
        return p[0];
    std::uint32_t cp = p[0] & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

// A four-byte code of the GB18030 form (b1 81-FE, b2 30-39, b3 81-FE, b4 30-39) past
// every code GB18030 assigns, for the few characters the converter refuses.
QByteArray UnassignedFourByteCode(std::uint32_t cp)
{
    const std::uint32_t n = 189000 + 0x100000 + cp;  // after the last supplementary code
    const char b[4] = {char(0x81 + n / 12600), char(0x30 + n / 1260 % 10), char(0x81 + n / 10 % 126),
                       char(0x30 + n % 10)};
    return QByteArray(b, 4);
}

}  // namespace

QByteArray ToAnsiBytes(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    iconv_t gb18030 = iconv_t(-1);
    QByteArray out;
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char buf[256];
    while (inLeft > 0) {
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, int(o - buf));
        if (rc == std::size_t(-1) && errno != E2BIG) {
            // A character GBK cannot hold takes its GB18030 code (four bytes, or two in
            // ranges GBK leaves unassigned), so it never matches "?" or another one.
            std::size_t len = 1;
            while (len < inLeft && len < 4 && (static_cast<unsigned char>(in[len]) & 0xC0) == 0x80)
                ++len;
            if (gb18030 == iconv_t(-1))
                gb18030 = iconv_open("GB18030", "UTF-8");
            QByteArray code = gb18030 == iconv_t(-1) ? QByteArray() : ConvertOne(gb18030, in, len);
            if (code.isEmpty())
                code = UnassignedFourByteCode(DecodeUtf8(reinterpret_cast<const unsigned char*>(in), len));
            out.append(code);
            in += len;
            inLeft -= len;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    if (gb18030 != iconv_t(-1))
        iconv_close(gb18030);
    iconv_close(cd);
    return out;
}

QString MD5Bytes(const QByteArray& bytes)
{
    static Md5State st;  // the buffer is deliberately not cleared between digests
    MD5Init(st);
    MD5Update(st, reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
    MD5Final(st);
    return DigestHex(st);
}

QString MD5String(const QString& text)
{
    return MD5Bytes(ToAnsiBytes(text));
}
