// The stock-in receipt list, newest day first: adds, edits, views and deletes receipts.
#pragma once

#include "core/EditorMode.h"
#include "platform/ui/Ui.h"

#include <optional>

class InGoodsListFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdDel = nullptr;
    ui::Button* cmdAdd = nullptr;
    ui::Button* cmdEdit = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* lblTitle = nullptr;

    // Appends the newest receipt of this bar code. A list not loaded yet is loaded
    // (hidden), which lists the receipt already.
    void AddNewItem(const QString& sBarCode);
    // Rewrites the selected row from its receipt (loads the list when it is not loaded).
    void ReloadItem();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDel_Click();
    void cmdExit_Click();
    void ctList1_DblClick();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    void LoadInGoodsList();
    bool HasRight(int flag);
    // The selected row's receipt ID, or nothing (with the message) when no row is selected.
    std::optional<QString> SelectedId();
    // Opens the editor on the selected row's receipt: 1 edit, 2 view.
    void OpenSelected(EditorMode type);
};
