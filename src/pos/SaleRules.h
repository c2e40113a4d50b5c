// The shop's rules for a sale, a member card and a return, without widgets: prices,
// validity, totals and change to the cent, typed counts, the photo size.
#pragma once

#include "core/GoodsCatalog.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One scanned piece in the sale window.
struct SaleLine {
    qint64 goodsId = 0;
    QString goodsName;
    QString goodsSize;
    double price = 0;        // retail
    double memberPrice = 0;
};

// The line a scanned goods item adds.
SaleLine SaleLineOf(const GoodsItem& g);

// The price a line is sold at: the member price for a valid member, else the retail price.
double LinePrice(const SaleLine& line, bool member);
// The amount due for the lines, summed to the cent.
double SaleTotal(const std::vector<SaleLine>& lines, bool member);
// The change for the cash handed over, to the cent.
double ChangeDue(double cash, double due);

// The validity date of a card as stored (a DateKey as typed, or the date form a renewal
// writes); nothing when the text is no date.
std::optional<QDate> ValidityDate(const QString& validate);
// A member buys at member prices through the last day of validity; an unreadable
// validity makes the member not valid.
bool IsMemberValid(const QString& validate, const QDate& today);

// The validity a new card starts with: the same day one year on (29 February gives 28
// February), as a DateKey.
QString DefaultValidity(const QDate& today);

// Why a member number cannot name its photo file ("" when it can): the number must stay
// one file name inside the picture folder.
QString MemberNumberProblem(const QString& number);

// A count typed for a 16-bit column (fee, birth year): rounded, a half to the even
// neighbour; nothing when the text is not numeric or the count does not fit.
std::optional<qint16> ToInt16(const QString& text);

// The numeric texts among these, summed to the cent (others count as nothing).
double SumAmounts(const QStringList& texts);

// The photo box's size in pixels for a picture of this size inside the bounding box: the
// picture keeps its size when it fits, else shrinks to the box keeping its proportions.
QSize FitPhotoSize(QSize picture, QSize box);
