/*
 * Widget-free helpers for the sale, member card and return windows: line prices and totals kept to
 * the cent through AddCents, validity checks on stored dates, member-number checks for photo file
 * names, a 16-bit count parser, amount sums and photo fitting. None of them touches a widget or
 * the database.
 */
#include "pos/SaleRules.h"

#include "core/Convert.h"
#include "core/DayTotals.h"

#include <cmath>

SaleLine SaleLineOf(const GoodsItem& g)
{
    return {g.id, g.name, g.size, g.price, g.memberPrice};
}

double LinePrice(const SaleLine& line, bool member)
{
    return member ? line.memberPrice : line.price;
}

double SaleTotal(const std::vector<SaleLine>& lines, bool member)
{
    double total = 0;
    for (const SaleLine& line : lines)
        total = AddCents(total, LinePrice(line, member));
    return total;
}

double ChangeDue(double cash, double due)
{
    // Negative when the cash falls short: cash 100 and due 37.5 give 62.5; cash 20 and due 37.5
    // give -17.5.
    return AddCents(cash, -due);
}

std::optional<QDate> ValidityDate(const QString& validate)
{
    return ParseDate(validate);
}

bool IsMemberValid(const QString& validate, const QDate& today)
{
    const auto d = ValidityDate(validate);
    // The validity day itself still counts; a text that is no date makes the member invalid.
    return d && *d >= today;
}

QString DefaultValidity(const QDate& today)
{
    return DateKey(today.addYears(1));
}

QString MemberNumberProblem(const QString& number)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : number) {
        // Control characters in both the C0 and C1 ranges are rejected, as are the path and
        // wildcard characters listed.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f) || kForbidden.contains(c))
            return QStringLiteral("会员号不能含有 \\ / : * ? \" < > | 或控制字符!");
    }
    if (number.contains(QStringLiteral("..")))
        return QStringLiteral("会员号不能含有\"..\"!");
    // A file name holds at most 255 bytes, the ".jpg" included.
    if ((number + QStringLiteral(".jpg")).toUtf8().size() > 255)
        return QStringLiteral("会员号太长!");
    return {};
}

std::optional<qint16> ToInt16(const QString& text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    bool ok = false;
    const double r = std::nearbyint(t.toDouble(&ok));  // too many digits: not ok
    if (!ok)
        return std::nullopt;
    // The negated test also rejects NaN; "32767.5" rounds half to even to 32768 and is refused.
    if (!(r >= -32768 && r <= 32767))
        return std::nullopt;
    return qint16(r);
}

double SumAmounts(const QStringList& texts)
{
    double total = 0;
    for (const QString& t : texts)
        if (IsNumeric(t))
            total = AddCents(total, ToDouble(t));
    return total;
}

QSize FitPhotoSize(QSize picture, QSize box)
{
    const int w = picture.width(), h = picture.height();
    const int maxW = box.width(), maxH = box.height();
    if (w <= 0 || h <= 0)
        return {std::max(w, 0), std::max(h, 0)};
    auto byHeight = [&] { return QSize(int(std::nearbyint(double(maxH) / h * w)), maxH); };
    auto byWidth = [&] { return QSize(maxW, int(std::nearbyint(double(maxW) / w * h))); };
    if (w <= maxW && h <= maxH)
        return picture;
    if (w <= maxW)
        return byHeight();
    if (h <= maxH)
        return byWidth();
    const double rW = double(maxW) / w, rH = double(maxH) / h;
    // When both sides are too big the smaller ratio wins: 640x480 into 320x320 gives rW 0.5 and rH
    // 0.667, so byWidth returns 320x240.
    return rH <= rW ? byHeight() : byWidth();
}
