/*
 * Stores design values under case-folded keys and converts them on read to int, bool, text or
 * font. Write, Contains and Read fold each key first, so "Max" and "MAX" name one entry. The typed
 * reads return the caller's default for a missing key. Otherwise they pass the stored value
 * through one converter, which gives nullopt when the type does not fit or a number is outside 32
 * bits.
 */
#include "progressbar/PropertyBag.h"

#include <cmath>
#include <limits>

namespace pb {

namespace {

// Case folding makes lookups ignore letter case.
QString Fold(const QString& key) { return key.toCaseFolded(); }

// Integer types other than ULongLong, which ToInt handles separately because it may not fit a long
// long.
bool IsInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

std::optional<std::int32_t> FromWide(long long n)
{
    // Out-of-range values give nullopt rather than a wrapped value; for example, 3000000000 fails.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<std::int32_t> FromDouble(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    // Rounds half to even under the default mode before the range check: 2.5 gives 2 and -1.5
    // gives -2.
    d = std::nearbyint(d);
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(d);
}

std::optional<std::int32_t> ToInt(const QVariant& v)
{
    if (IsInteger(v))
        return FromWide(v.toLongLong());
    if (v.typeId() == QMetaType::ULongLong) {
        const qulonglong n = v.toULongLong();
        // Unsigned values above the int32 maximum fail; they cannot be negative.
        return n > static_cast<qulonglong>(std::numeric_limits<std::int32_t>::max())
                   ? std::nullopt
                   : std::optional<std::int32_t>(static_cast<std::int32_t>(n));
    }
    if (IsFloat(v))
        return FromDouble(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        // Whole-number text is tried first, then decimal text: " 12 " gives 12, "12.5" gives 12
        // and "1e3" gives 1000.
        const long long n = s.toLongLong(&ok);
        if (ok)
            return FromWide(n);
        const double d = s.toDouble(&ok);
        if (ok)
            return FromDouble(d);
    }
    return std::nullopt;
}

std::optional<bool> ToBool(const QVariant& v)
{
    // Checks a bool first, then "true" or "false" text in any case, then any number, where
    // non-zero means true; for example, "2" gives true.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (const auto n = ToInt(v))
        return *n != 0;
    return std::nullopt;
}

std::optional<QString> ToText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    // Numbers and bools become their QVariant text; other types, such as QFont, fail.
    if (IsInteger(v) || IsFloat(v) || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::Bool)
        return v.toString();
    return std::nullopt;
}

std::optional<QFont> ToFont(const QVariant& v)
{
    if (v.typeId() == QMetaType::QFont)
        return v.value<QFont>();
    if (v.typeId() == QMetaType::QString) {
        QFont f;
        // Text in QFont::toString form is parsed; text that cannot be parsed gives nullopt.
        if (f.fromString(v.toString()))
            return f;
    }
    return std::nullopt;
}

}  // namespace

void PropertyBag::Write(const QString& key, const QVariant& value) { values_.insert(Fold(key), value); }

bool PropertyBag::Contains(const QString& key) const { return values_.contains(Fold(key)); }

QVariant PropertyBag::Read(const QString& key) const { return values_.value(Fold(key)); }

std::optional<std::int32_t> PropertyBag::ReadInt(const QString& key, std::int32_t def) const
{
    // A stored key whose value fails to convert gives nullopt, not the default.
    return Contains(key) ? ToInt(Read(key)) : def;
}

std::optional<bool> PropertyBag::ReadBool(const QString& key, bool def) const
{
    return Contains(key) ? ToBool(Read(key)) : def;
}

std::optional<QString> PropertyBag::ReadText(const QString& key, const QString& def) const
{
    return Contains(key) ? ToText(Read(key)) : def;
}

std::optional<QFont> PropertyBag::ReadFont(const QString& key, const QFont& def) const
{
    return Contains(key) ? ToFont(Read(key)) : def;
}

}  // namespace pb
