// The webcam photo dialog of the member card editor: a live preview, the camera's format
// dialog, a snapshot into Shoot.jpg in the program folder, and 确定 to accept it
// (gShootOK).
#pragma once

#include "platform/capture/CaptureWindow.h"
#include "platform/ui/Ui.h"

class ShootFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* cmdExit = nullptr;   // 退出
    ui::Button* Command3 = nullptr;  // 确定
    ui::Button* Command2 = nullptr;  // 照相
    ui::Button* Command1 = nullptr;  // 摄像头设置
    ui::PictureBox* Picture1 = nullptr;
    ui::Label* lblPrompt = nullptr;
    ui::PictureBox* imgShoot = nullptr;
    capture::CaptureWindow* hCapWnd = nullptr;  // inside Picture1; made by each opening

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void cmdExit_Click();
    void imgShoot_DblClick();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void Form_Unloaded() override;

private:
    void FitCaptureWindow();
};
