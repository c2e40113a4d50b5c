// The membership fee renewal.
#pragma once

#include "platform/ui/Ui.h"

class CustomResumeFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_CustomResumeBarCode;  // the member number to renew

protected:
    void Build() override;
};
