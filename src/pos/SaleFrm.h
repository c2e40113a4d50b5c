// The detail of one sale, with returns.
#pragma once

#include "platform/ui/Ui.h"

class SaleFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_SaleId;  // tSale ID as text

protected:
    void Build() override;
};
