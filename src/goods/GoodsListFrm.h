// The goods list: the catalogue with prices, counters and stock on hand; adds, edits,
// views and deletes goods items and starts a stock-in receipt for one of them.
#pragma once

#include "core/EditorMode.h"
#include "platform/ui/Ui.h"

#include <optional>

class GoodsListFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* cmdEdit = nullptr;
    ui::Button* cmdAdd = nullptr;
    ui::Button* cmdDel = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* lblTitle = nullptr;
    QMenu* FileMenu = nullptr;  // the list's right-click menu

    // Appends the row of the item with this bar code.
    void AddNewItem(const QString& sBarCode);
    // Rewrites the selected row from the item with this bar code.
    void ReloadItem(const QString& sBarCode);

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDel_Click();
    void cmdExit_Click();
    void ctList1_DblClick();
    void ctList1_MouseUp(int button, int shift, int x, int y);
    void InGoodsMenu_Click();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    void LoadGoodsList();
    // Opens the editor on the selected row's item: 1 edit, 2 view.
    void OpenSelected(EditorMode type);
    // The selected row's cell, or nothing (with the message) when no row is selected.
    std::optional<QString> SelectedCell(int col, const QString& noneMessage);
};
