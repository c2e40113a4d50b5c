// The sale window (g_CustomType 1) and the member card editor (0).
#pragma once

#include "platform/ui/Ui.h"

class CustomFrm : public ui::Form {
    Q_OBJECT
public:
    quint8 g_CustomType = 0;       // 1 sale window, 0 member card editor
    QString g_CustomOperate;       // editor mode: "add", "edit", "look"
    QString g_CustomID;            // tCustomer ID as text; empty for none

protected:
    void Build() override;
};
