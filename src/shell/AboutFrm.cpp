/*
 * Builds the About box: a picture filling the client area with two transparent, captionless labels
 * laid over it. Clicking Label1, which shows a cross cursor, opens the web address read from the
 * application settings.
 */
#include "shell/AboutFrm.h"

#include "shell/Browser.h"
#include "shell/Pictures.h"
#include "core/Settings.h"
#include "core/modMain.h"

void AboutFrm::Build()
{
    SetCaption(QStringLiteral("关于"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(6000, 4140);
    SetStartPos(ui::StartPos::CenterScreen);
    SetCloseBoxOnly();
    SetIcon(AppIcon());
    QWidget* c = Client();
    Picture = new ui::PictureBox(c, "Picture", 0, 0, 6000, 4200);
    Picture->SetPicture(AboutPicture());

    Label2 = new ui::Label(c, "Label2", {}, 1440, 1560, 1455, 255);
    Label2->SetTransparent(true);
    Label1 = new ui::Label(c, "Label1", {}, 1440, 1920, 1380, 300);
    Label1->SetTransparent(true);
    Label1->setCursor(Qt::CrossCursor);
    Label1->OnClick = [this] { Label1_Click(); };
    ui::SetTabOrder({Label1, Label2});
}

void AboutFrm::Label1_Click()
{
    OpenInBrowser(ReadAppSettings().webUrl);
}
