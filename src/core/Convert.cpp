#include "core/Convert.h"

#include "core/Clock.h"

#include "platform/db/Database.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Examples: " -12.5 " and "7." pass; ".", "+", "1.2.3" and "" fail.
bool IsNumeric(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

double ToDouble(const QString& text)
{
    if (!IsNumeric(text))
        return 0;
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An infinity from a value beyond double range is kept, so FitsAmount refuses it; any other
    // failure reads as 0.
    return ok || std::isinf(v) ? v : 0;
}

bool FitsAmount(const QString& text)
{
    return IsNumeric(text) && std::fabs(ToDouble(text)) <= kMaxAmount;
}

int RoundCount(double value)
{
    // Under the default rounding mode halves go to even (2.5 gives 2, 3.5 gives 4); NaN fails the
    // first test and gives the int minimum.
    const double r = std::nearbyint(value);
    if (!(r >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (r > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(r);
}

int ToCount(const QString& text)
{
    return RoundCount(ToDouble(text));
}

QString FormatAmount(double value)
{
    return db::Value(value).Text();
}

QString DateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-M-d"));
}

QString TimeText(const QTime& t)
{
    return t.toString(QStringLiteral("H:mm:ss"));
}

QString DateTimeText(const QDateTime& dt)
{
    return DateText(dt.date()) + u' ' + TimeText(dt.time());
}

QString TodayText()
{
    return DateText(Today());
}

QString NowTimeText()
{
    return TimeText(NowTime());
}

namespace {

// "H:mm" or "H:mm:ss", one or two digits each.
bool IsTimeOfDay(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        const bool digits = std::all_of(p.begin(), p.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (p.isEmpty() || p.size() > 2 || !digits)
            return false;
        v[i] = p.toInt();
    }
    // QTime refuses out-of-range fields, so "25:00" and "9:60" fail while "9:05" passes.
    return QTime(v[0], v[1], v[2]).isValid();
}

}  // namespace

std::optional<QDate> ParseDate(const QString& text)
{
    QString t = text.trimmed();
    const int space = t.indexOf(u' ');
    if (space >= 0) {
        if (!IsTimeOfDay(t.mid(space + 1)))
            return std::nullopt;
        t = t.left(space);
    }
    // The separator is chosen by whether a '/' is present, so a mixed text like "2024/3-5" splits
    // into two parts and is refused.
    const QChar sep = t.contains(u'/') ? u'/' : u'-';
    const QStringList parts = t.split(sep);
    if (parts.size() != 3)
        return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > (i == 0 ? 4 : 2))
            return std::nullopt;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        v[i] = p.toInt();
    }
    const QDate d(v[0], v[1], v[2]);
    // Two-digit years are refused: "99-1-1" gives nullopt.
    if (!d.isValid() || v[0] < 100)
        return std::nullopt;
    return d;
}

QString DateKey(const QDate& d)
{
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString TodayKey()
{
    return DateKey(Today());
}

bool IsDate(const QString& text)
{
    return ParseDate(text).has_value();
}
