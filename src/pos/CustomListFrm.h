// The member list.
#pragma once

#include "platform/ui/Ui.h"

class CustomListFrm : public ui::Form {
    Q_OBJECT
public:
    void AddNewItem(const QString& barCode);   // appends that member's row
    void ReloadCustomItem(const QString& sDate); // the selected row's validity
    void ReloadCustomItemAll();                // rereads the selected row's card

protected:
    void Build() override;
};
