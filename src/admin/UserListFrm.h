// The operator list: adds, changes, views and deletes operators through the editor.
#pragma once

#include "core/EditorMode.h"
#include "platform/ui/Ui.h"

class UserListFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* cmdEdit = nullptr;   // 修改
    ui::Button* Command1 = nullptr;  // 新增
    ui::Button* Command2 = nullptr;  // 删除
    ui::Button* Command3 = nullptr;  // 退出
    ui::ListControl* ctList1 = nullptr;
    ui::Label* Label1 = nullptr;

    // Appends the row of the operator with this login name (nothing for "" or none).
    void AddNewItem(const QString& sUser);
    // Rewrites the selected row from its operator's record.
    void ReloadItem();

    void Command1_Click();
    void cmdEdit_Click();
    void Command2_Click();
    void Command3_Click();
    void ctList1_DblClick();

protected:
    void Build() override;
    void Form_Load() override;

private:
    void LoadUserList();
    void OpenEditor(EditorMode mode);
};
