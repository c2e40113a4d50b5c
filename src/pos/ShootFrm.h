// The webcam photo dialog of the member card editor.
#pragma once

#include "platform/ui/Ui.h"

class ShootFrm : public ui::Form {
    Q_OBJECT
public:

protected:
    void Build() override;
};
