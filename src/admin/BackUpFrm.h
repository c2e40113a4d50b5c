// The backup window: copies the database and the photos into gBackupPath with a progress
// bar, shows the result and closes itself two seconds later.
#pragma once

#include "admin/Backup.h"
#include "platform/ui/Ui.h"
#include "progressbar/ProgressBar.h"

class BackUpFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Timer* Timer1 = nullptr;
    QStringList File1;  // the photo names listed when the window loads
    pb::ProgressBar* ProgressBar1 = nullptr;
    ui::Label* Label1 = nullptr;

    FileJobResult Result;  // of the backup this window made
    bool Done() const { return done_; }

    void Timer1_Timer();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void DoBackup();
    bool busy_ = false;
    bool done_ = false;
};
