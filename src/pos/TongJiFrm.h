// The daily figures of a month.
#pragma once

#include "platform/ui/Ui.h"

class TongJiFrm : public ui::Form {
    Q_OBJECT
public:

protected:
    void Build() override;
};
