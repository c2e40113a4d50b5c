// The brand and size dictionaries: add, change and delete entries.
#pragma once

#include "goods/Dict.h"
#include "platform/ui/Ui.h"

// Both dictionaries share one set of private handlers, each taking the DictKind of the list it
// acts on.
class SettingFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* Command6 = nullptr;  // size: 删
    ui::Button* Command5 = nullptr;  // size: 修
    ui::Button* Command4 = nullptr;  // size: 增
    ui::Button* Command3 = nullptr;  // brand: 删
    ui::Button* Command2 = nullptr;  // brand: 修
    ui::Button* Command1 = nullptr;  // brand: 增
    ui::ListControl* ctList2 = nullptr;  // sizes
    ui::ListControl* ctList1 = nullptr;  // brands
    ui::Label* Label3 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label1 = nullptr;

    // Command1 to Command3 act on brands and Command4 to Command6 on sizes, in the order add,
    // change, delete.
    void Command1_Click() { AddEntry(DictKind::Brand); }
    void Command2_Click() { ChangeEntry(DictKind::Brand); }
    void Command3_Click() { DeleteEntry(DictKind::Brand); }
    void Command4_Click() { AddEntry(DictKind::Size); }
    void Command5_Click() { ChangeEntry(DictKind::Size); }
    void Command6_Click() { DeleteEntry(DictKind::Size); }

protected:
    void Build() override;
    void Form_Load() override;

private:
    // Clears the kind's list and refills it from the stored dictionary.
    void LoadList(DictKind kind);
    ui::ListControl* List(DictKind kind) const;
    bool Listed(DictKind kind, const QString& entry) const;
    void AddEntry(DictKind kind);
    void ChangeEntry(DictKind kind);
    void DeleteEntry(DictKind kind);
};
