// The renewal records.
#pragma once

#include "platform/ui/Ui.h"

class CustomResumeListFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_CustomResumeListBarCode;  // pre-fills the member number box

protected:
    void Build() override;
};
