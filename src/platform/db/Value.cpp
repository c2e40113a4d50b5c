#include "platform/db/Database.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace db {
namespace {

// Whole cents written onto the end of out, the same text that 15 significant digits give
// (a value below 1e13 that is the nearest double to c / 100); false for other values.
bool AppendCents(QString& out, double v)
{
    const double cents = std::nearbyint(v * 100);
    if (!(std::fabs(cents) < 1e15 && cents / 100 == v))
        return false;
    const std::int64_t c = std::int64_t(std::fabs(cents));
    char text[24];
    char* end = text;
    if (v < 0)
        *end++ = '-';
    end = std::to_chars(end, text + sizeof text, c / 100).ptr;
    if (const int frac = int(c % 100)) {
        *end++ = '.';
        *end++ = char('0' + frac / 10);
        if (frac % 10)
            *end++ = char('0' + frac % 10);
    }
    out.append(QLatin1StringView(text, end - text));
    return true;
}

// 15 significant digits, trailing zeros dropped, never an exponent.
QString FormatDouble(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Amounts are mostly whole cents: written directly, at a fraction of the cost.
    if (QString cents; AppendCents(cents, v))
        return cents;
    if (std::isfinite(v)) {
        // The shortest text that reads back as v is the 15-digit form whenever it has no
        // more than 15 digits (any such decimal survives the trip through a double).
        QString shortest = QString::number(v, 'g', QLocale::FloatingPointShortest);
        int digits = 0;
        bool leading = true;
        bool exponent = false;
        for (QChar c : shortest) {
            if (c == u'e') {
                exponent = true;
                break;
            }
            if (c >= u'1' && c <= u'9')
                leading = false;
            if (c.isDigit() && !leading)
                ++digits;
        }
        if (!exponent && digits <= 15)
            return shortest;
    }
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0 || !std::isfinite(v))
        return s;

    const int exp = s.mid(e + 1).toInt();
    QString digits = s.left(e);
    const bool neg = digits.startsWith(QLatin1Char('-'));
    if (neg)
        digits.remove(0, 1);
    digits.remove(QLatin1Char('.'));
    // The value is 0.<digits> * 10^point.
    const qsizetype point = exp + 1;
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return neg ? QLatin1Char('-') + out : out;
}

std::int64_t RoundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);  // default rounding: half to even
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

}  // namespace

void Value::AppendText(QString& out) const
{
    if (auto d = std::get_if<double>(&v_)) {
        if (!AppendCents(out, *d))  // zero too
            out.append(FormatDouble(*d));
        return;
    }
    if (auto i = std::get_if<std::int64_t>(&v_)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
        out.append(QLatin1StringView(digits, end - digits));
        return;
    }
    out.append(Text());
}

QString Value::Text() const
{
    if (auto i = std::get_if<std::int64_t>(&v_))
        return QString::number(*i);
    if (auto d = std::get_if<double>(&v_))
        return FormatDouble(*d);
    if (auto s = std::get_if<QString>(&v_))
        return *s;
    return QString();
}

std::int64_t Value::Int() const
{
    if (auto i = std::get_if<std::int64_t>(&v_))
        return *i;
    if (auto d = std::get_if<double>(&v_))
        return RoundToInt(*d);
    if (auto s = std::get_if<QString>(&v_)) {
        const QString t = s->trimmed();
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        return ok ? RoundToInt(d) : 0;
    }
    return 0;
}

double Value::Double() const
{
    if (auto i = std::get_if<std::int64_t>(&v_))
        return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v_))
        return *d;
    if (auto s = std::get_if<QString>(&v_)) {
        bool ok = false;
        const double d = s->trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

}  // namespace db
