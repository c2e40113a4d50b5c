// The reads and writes of the sale, member and return windows, without widgets. Each
// write is one transaction that also saves today's figures; the figures (and a new sale)
// are published only after the commit, so a failure leaves memory and tables as they were.
#pragma once

#include "pos/SaleRules.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace safefile {
class Staged;
}

struct SaleDraft {
    QString memberNumber;  // empty for a walk-in sale (or a member who is not valid)
    QString memberName;
    bool member = false;   // member prices apply
    std::vector<SaleLine> lines;
};
// Writes the sale, one line per piece, the sold-piece counters and today's sale figures;
// publishes the figures and the new sale. Returns the new sale's ID.
qint64 CommitSale(const SaleDraft& sale);

// One picked sale line going back, with its refund.
struct ReturnPick {
    qint64 saleLineId = 0;
    qint64 goodsId = 0;
    QString goodsName;
    QString goodsSize;
    double refund = 0;
};
// Writes one return line per pick, marks the picked lines returned, raises the returned-
// piece counters and saves today's return figures; publishes the figures. Writes nothing
// and returns false when a picked line is not (or no longer) a sale line to take back.
bool CommitReturn(qint64 saleId, const QString& customBarCode, const std::vector<ReturnPick>& picks);

// A sale's lines as the sale window lists them (No, brand, size, price, date and time,
// line ID, kind, returned, goods ID), by line ID, with the member number and sale ID the
// lines name.
struct SaleLines {
    std::vector<QStringList> rows;
    QString customBarCode;
    qint64 saleId = 0;
};
SaleLines SaleLinesOf(const QString& saleId);

// The fields a member card editor writes.
struct MemberCard {
    QString barCode;  // trimmed
    QString name;     // trimmed
    QString gendar;
    qint16 birth = 0;
    QString validate;  // as typed
    qint16 cost = 0;
};
// Adds the card and books its fee as a new member; false (nothing written) when a card
// with that member number exists.
bool AddMemberCard(const MemberCard& card);
// Rewrites the card (not its number) and books the fee's change; false when the card is
// gone.
bool UpdateMemberCard(const QString& id, const MemberCard& card, double oldCost);

// A member's photo: DB/Pic/<number>.jpg, written as a Windows bitmap and read by content.
// "" when the number cannot name a file there.
QString PhotoPath(const QString& number);
QImage LoadPhoto(const QString& number);
// Reads a picture file by its content, whatever its name says.
QImage ReadPicture(const QString& path);

// A photo save that follows the card's commit: the constructor writes the new picture to
// a hidden file beside the photo and flushes it (throws when it cannot); Finish, after the
// commit, puts it in place in one rename, or removes the old photo when the card has no
// picture (an add removes whatever an earlier card left), and flushes the folder. An
// unfinished save leaves the old photo as it was.
class PhotoSave {
public:
    PhotoSave(const QString& number, const QImage& picture);
    ~PhotoSave();
    PhotoSave(const PhotoSave&) = delete;
    PhotoSave& operator=(const PhotoSave&) = delete;
    bool Finish();  // false when the file could not be put in place

private:
    QString path_;
    std::unique_ptr<safefile::Staged> file_;
};
