/*
 * Writes sales, returns and member cards, each in one database transaction that also saves today's
 * figures through SaveTongJi. The figures are a local copy of TodayFigures, updated line by line,
 * and are published with PublishDayTotals only after Commit. An early return or throw before the
 * commit therefore leaves the published totals unchanged. The file also lists a sale's lines and
 * handles member photo files: the path from the member number, reading by content, and PhotoSave
 * staging a file that Finish places after the card's commit.
 */
#include "pos/PosData.h"

#include "core/Clock.h"
#include "core/Convert.h"
#include "core/DayTotals.h"
#include "core/Paths.h"
#include "core/modMain.h"
#include "pos/MemberRules.h"
#include "platform/file/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <set>
#include <stdexcept>

qint64 CommitSale(const SaleDraft& sale)
{
    DayFigures f = TodayFigures();
    const QString day = DateKey(f.day);
    const QString time = NowTimeText();
    // The sale row stores the count of lines plus the first line's goods name and size; an empty
    // sale uses an empty SaleLine.
    const SaleLine first = sale.lines.empty() ? SaleLine{} : sale.lines.front();

    db::Transaction t(gDB);
    gDB.Execute(QStringLiteral("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, "
                               "Operator, Date1, Time1) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {sale.memberNumber, sale.memberName, qint64(sale.lines.size()), first.goodsName, first.goodsSize,
                 SaleTotal(sale.lines, sale.member), gUserName, day, time});
    // Read straight after the tSale insert, before the line inserts could change the last insert
    // ID.
    const qint64 saleId = gDB.LastInsertId();
    for (const SaleLine& line : sale.lines) {
        const double price = LinePrice(line, sale.member);
        // Each sale line is written with nType 0 (sale) and nReturn 0 (not taken back).
        gDB.Execute(QStringLiteral("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, "
                                   "GoodsSize, nReturn, nType, Date1, Time1) values (?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
                    {saleId, line.goodsId, price, sale.memberNumber, line.goodsName, line.goodsSize, day, time});
        f.AddSaleLine(price, sale.member);
    }
    // One increment per line, so two lines of the same goods add 2; a null counter counts as 0.
    for (const SaleLine& line : sale.lines)
        gDB.Execute(QStringLiteral("update tGoods set SellCount=coalesce(SellCount,0)+1 where ID=?"), {line.goodsId});
    SaveTongJi(f, FigureKind::Sale);
    t.Commit();

    PublishDayTotals(f);
    PublishNewSale(saleId);
    return saleId;
}

bool CommitReturn(qint64 saleId, const QString& customBarCode, const std::vector<ReturnPick>& picks)
{
    // With no picks nothing is opened or written.
    if (picks.empty())
        return false;
    DayFigures f = TodayFigures();
    const QString day = DateKey(f.day);
    const QString time = NowTimeText();

    db::Transaction t(gDB);
    // The sale ID is the first parameter, followed by the picked line IDs. InList gets their
    // count: three picks give four parameters and InList(3).
    db::Params lineIds{saleId};
    std::set<qint64> distinct;
    for (const ReturnPick& p : picks) {
        gDB.Execute(QStringLiteral("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, "
                                   "GoodsSize, nReturn, nType, Date1, Time1) values (?, ?, ?, ?, ?, ?, 0, 1, ?, ?)"),
                    {saleId, p.goodsId, p.refund == 0 ? 0.0 : -p.refund, customBarCode, p.goodsName, p.goodsSize,
                     day, time});
        f.AddReturnLine(p.refund);
        lineIds.push_back(p.saleLineId);
        distinct.insert(p.saleLineId);
    }
    // Each picked line must still be a sale line of this sale that was not taken back.
    const int marked = gDB.Execute(QStringLiteral("update tSaleGoods set nReturn=1 where SaleID=? and nType=0 and "
                                                  "coalesce(nReturn,0)=0 and ID in ") +
                                       db::InList(lineIds.size() - 1),
                                   lineIds);
    if (distinct.size() != picks.size() || marked != int(picks.size()))
        return false;  // rolled back
    for (const ReturnPick& p : picks)
        gDB.Execute(QStringLiteral("update tGoods set ReturnCount=coalesce(ReturnCount,0)+1 where ID=?"), {p.goodsId});
    SaveTongJi(f, FigureKind::Return);
    t.Commit();

    PublishDayTotals(f);
    return true;
}

SaleLines SaleLinesOf(const QString& saleId)
{
    SaleLines lines;
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select ID, GoodsName, GoodsSize, Price, Date1, Time1, nType, nReturn, GoodsID, "
                           "CustomBarCode, SaleID from tSaleGoods where SaleID=? order by ID"),
            {saleId});
    int number = 1;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Cells: No from 1, name, size, price, date and time joined by a space, line ID, kind,
        // returned flag, goods ID.
        lines.rows.push_back({QString::number(number++), rs[1].Text(), rs[2].Text(), rs[3].Text(),
                              rs[4].Text() + u' ' + rs[5].Text(), rs[0].Text(),
                              rs[6].Int() == 0 ? QStringLiteral("销售") : QStringLiteral("退货"),
                              rs[7].Int() == 0 ? QStringLiteral("否") : QStringLiteral("是"), rs[8].Text()});
        // Taken from every row, so the last row's values remain; with no lines both stay empty or
        // 0.
        lines.customBarCode = rs[9].Text();
        lines.saleId = rs[10].Int();
    }
    return lines;
}

bool AddMemberCard(const MemberCard& card)
{
    DayFigures f = TodayFigures();
    db::Transaction t(gDB);
    // The number check runs inside the transaction, so the check and the insert are one unit;
    // returning false writes nothing.
    if (MemberNumberExists(card.barCode))
        return false;
    gDB.Execute(QStringLiteral("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {card.barCode, card.name, card.gendar, int(card.birth), card.validate, DateKey(f.day),
                 int(card.cost)});
    // true books the fee as a new member's.
    f.AddMemberFee(card.cost, true);
    SaveTongJi(f, FigureKind::Member);
    t.Commit();
    PublishDayTotals(f);
    return true;
}

bool UpdateMemberCard(const QString& id, const MemberCard& card, double oldCost)
{
    DayFigures f = TodayFigures();
    db::Transaction t(gDB);
    const int changed =
        gDB.Execute(QStringLiteral("update tCustomer set Name1=?, Gendar=?, Birth=?, Validate=?, Date1=?, Cost=? "
                                   "where ID=?"),
                    {card.name, card.gendar, int(card.birth), card.validate, DateKey(f.day), int(card.cost), id});
    // No row changed means the ID no longer names a card, and nothing is booked.
    if (changed == 0)
        return false;
    // The edit books only the change of the fee; the card itself was counted before.
    f.AddMemberFee(AddCents(card.cost, -oldCost), false);
    SaveTongJi(f, FigureKind::Member);
    t.Commit();
    PublishDayTotals(f);
    return true;
}

QString PhotoPath(const QString& number)
{
    // An empty number, or one MemberNumberProblem rejects, yields "", which callers treat as no
    // photo.
    if (number.isEmpty() || !MemberNumberProblem(number).isEmpty())
        return {};
    return ResolvePath(PictureFolder(), number + QStringLiteral(".jpg"));
}

QImage ReadPicture(const QString& path)
{
    QImageReader reader(path);
    // Detecting the format from the bytes lets a bitmap saved under the .jpg name load.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage LoadPhoto(const QString& number)
{
    const QString path = PhotoPath(number);
    // A missing path or anything other than a regular file gives a null image.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return ReadPicture(path);
}

PhotoSave::PhotoSave(const QString& number, const QImage& picture) : path_(PhotoPath(number))
{
    // With no path or no picture nothing is staged; Finish will then remove any old photo.
    if (path_.isEmpty() || picture.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The picture is encoded to bitmap bytes in memory first, so an encoding failure throws before
    // the folder is touched.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        throw std::runtime_error(QStringLiteral("照片文件无法写入: %1").arg(path_).toStdString());
    QDir().mkpath(QFileInfo(path_).absolutePath());
    try {
        // Staged writes the bytes beside the target; its FileError is rethrown with the same
        // user-facing message prefix.
        file_ = std::make_unique<safefile::Staged>(path_, bytes);
    } catch (const safefile::FileError& e) {
        throw std::runtime_error(QStringLiteral("照片文件无法写入: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
}

PhotoSave::~PhotoSave() = default;  // an unplaced picture's file goes with it

bool PhotoSave::Finish()
{
    // No usable path means there is no photo to place or remove.
    if (path_.isEmpty())
        return true;
    try {
        if (file_) {
            // Place renames the staged file over the photo; resetting drops the staged object once
            // it is in place.
            file_->Place();
            file_.reset();
            return true;
        }
        // A card saved without a picture has no photo file.
        if (!safefile::Exists(path_))
            return true;
        // Removing the old photo and then flushing the folder makes the removal last.
        safefile::Remove(path_);
        safefile::FlushFolder(QFileInfo(path_).absolutePath());
        return true;
    } catch (const safefile::FileError&) {
        // Any file error is reported as false, after the card's commit already happened.
        return false;
    }
}
