// The sales records.
#pragma once

#include "platform/ui/Ui.h"

class SaleListFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_SaleListCustomBarCode;  // a member's sales of every date; empty: today's sales

protected:
    void Build() override;
};
