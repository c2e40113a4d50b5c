// Hostile input: every box of a window is fed, in turn, each text of a table of hostile
// texts while the other boxes hold valid input; then the window's action runs. After each
// run the database is compared with a run of valid input: only the rows the valid input
// changes may change, and the box's own columns only with what its text, read as a valid
// input, writes. A run that writes nothing must have said why in a message box. No run may
// report an engine error, touch a file outside the database, or carry today's figures or
// the goods counters out of their range.
#pragma once

#include "support/AppFixture.h"

#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControl.h"
#include "support/ScriptedInteraction.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace hostile {

struct Text {
    QString label;
    QString text;
};
// The hostile texts, each with a short label for the reports.
const std::vector<Text>& Texts();
// A text for reports: control and invisible characters escaped, long texts cut.
QString Show(const QString& text);

// Every row of the program's tables and of sqlite_sequence, by rowid.
struct Snapshot {
    std::map<QString, QStringList> columns;
    std::map<QString, std::map<qint64, std::vector<db::Value>>> rows;
};
Snapshot Take();
void Restore(const Snapshot& s);
// The files of the program folder but the database file, with their sizes.
std::map<QString, qint64> FolderFiles();

// What a box writes into a column, given the text the box holds and the column's value
// before the action; nothing when no valid input gives that text (it must be refused).
using Expect = std::function<std::optional<db::Value>(const QString& typed, const db::Value& before)>;
struct Feed {
    QString table;
    QString column;
    Expect expect;
    QString whereColumn = {};  // only the row whose whereColumn holds whereValue
    QString whereValue = {};
};

// A box of the window, or "@name" for a text the window asks through the input box.
struct Box {
    QString name;
    QString valid;
    std::vector<Feed> feeds = {};
    QStringList with = {};  // boxes that take the same text (a repeated password)
};

// One run: the text each box holds, the messages shown, whether the database changed.
struct Attempt {
    QString box;  // the box holding the hostile text; empty in the valid run
    std::map<QString, QString> typed;
    ui::ScriptedInteraction* script = nullptr;
    bool written = false;
    QString Text(const QString& name) const { return typed.at(name); }
    bool Hostile(const QString& name) const { return name == box; }
};

struct Case {
    QString name;
    // Loads the window in its mode (hidden), with the state it needs.
    std::function<ui::Form&()> open;
    // Every box the operator can type into, and the input box texts.
    std::vector<Box> boxes;
    // The window's action (buttons, answers for the input box).
    std::function<void(ui::Form&, const Attempt&)> act;
    bool writes = true;  // the valid input changes the database
    // A refusal the window may make without a message (the input box left empty).
    std::function<bool(const QString& typed)> silentRefusal = {};
    // Further checks after the action: list rows, dictionaries.
    std::function<void(const Attempt&)> after = {};
};

// Answers OK (or Yes) to every question; records everything else as ScriptedInteraction.
class AnswerAll : public ui::ScriptedInteraction {
public:
    ui::Answer MsgBox(const QString& text, const QString& title, ui::MsgButtons buttons,
                      ui::MsgIcon icon) override;
};

// The boxes of a loaded window the operator can type into (enabled, shown, editable),
// by name, sorted.
QStringList TypingBoxes(ui::Form& form);

// Helpers for the actions.
void Click(ui::Form& form, const char* button);
void DoubleClick(ui::ListControl* list, int row);
// Every cell of a list row, from column 1.
QStringList RowCells(const ui::ListControl* list, int row);

// The number a text reads as, read here on its own: spaces around an optional sign and
// digits with at most one decimal point. Nothing for any other text, or for a value that
// no amount can hold (beyond what the day's figures add up to the cent).
std::optional<double> ReadAmount(const QString& text);
// A 16-bit count: the number rounded, a half to the even neighbour; nothing beyond.
std::optional<int> ReadCount(const QString& text);

// Expectations.
Expect AsTyped();
Expect Trimmed();
Expect Number();                     // the amount the text reads as
Expect Count16();                    // the count the text reads as
Expect PlusAmount(double sign = 1);  // before + the amount, to the cent

}  // namespace hostile

// A shop with goods, a member, a sale, a receipt, an operator and both dictionaries, as
// the administrator with every right; every window registered.
class HostileTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the valid input, then every hostile text in every box (those `only` admits).
    void Check(const hostile::Case& c, const std::function<bool(const hostile::Text&)>& only = {});

    // Every window unloaded, the shop as SetUp left it, the administrator logged in.
    void Reset();

    // The shop's keys.
    qint64 goodsId = 0, otherGoodsId = 0, memberId = 0, saleId = 0, receiptId = 0;

private:
    struct Outcome {
        hostile::Snapshot before, after;
        std::map<QString, QString> typed;
        std::vector<ui::ShownMessage> messages;
        QStringList errors;
        QStringList problems;  // found during the run
    };
    Outcome Once(const hostile::Case& c, const QString& box, const QString& text, hostile::Attempt* run);

    hostile::Snapshot pristine_;
    std::map<QString, qint64> files_;
};
