// The About box: the about picture, with a link to the web site over its address line.
#pragma once

#include "platform/ui/Ui.h"

class AboutFrm : public ui::Form {
    Q_OBJECT
public:
    ui::PictureBox* Picture = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label1 = nullptr;

    void Label1_Click();

protected:
    void Build() override;
};
