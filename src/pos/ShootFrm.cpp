/*
 * Runs the photo capture window: a live camera preview in Picture1, a snapshot saved to one fixed
 * file in the program folder and shown in imgShoot, and a confirm button that sets gShootOK.
 * Form_Load creates and connects the capture window and deletes any old snapshot; Command2
 * overwrites the file and shows it again. Form_Unload disconnects the driver and Form_Unloaded
 * drops the pointer. Only 确定 sets gShootOK; 退出 closes without it.
 */
#include "pos/ShootFrm.h"

#include "core/modMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSnapshotName = QStringLiteral("Shoot.jpg");
// Preview interval in milliseconds, about 15 frames a second.
constexpr int kPreviewMs = 66;

QString SnapshotFile() { return AppFile(kSnapshotName); }

// Every file the snapshot name matches, in any letter case, so none is left for the
// editor to read.
void RemoveSnapshot()
{
    // Each pass removes one file; the loop stops at the first failed removal or after 16 removals.
    for (int i = 0; i < 16 && QFile::remove(SnapshotFile()); ++i) {
    }
}

}  // namespace

void ShootFrm::Build()
{
    SetCaption(QStringLiteral("照片采集"));
    SetBorder(ui::Border::FixedToolWindow);
    SetClientSizeTwips(10125, 5490);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 8280, 4920, 855, 495);
    Command3 = new ui::Button(c, "Command3", QStringLiteral("确定"), 9120, 4920, 855, 495);
    Command2 = new ui::Button(c, "Command2", QStringLiteral("照相"), 7440, 4920, 855, 495);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("摄像头设置"), 6600, 4920, 855, 495);
    Picture1 = new ui::PictureBox(c, "Picture1", 120, 240, 4800, 3600);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    Picture1->setAutoFillBackground(true);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    lblPrompt = new ui::Label(c, "lblPrompt", QStringLiteral("提示:"), 120, 5160, 450, 180);
    lblPrompt->SetAutoSize(true);
    lblPrompt->SetTransparent(true);
    imgShoot = new ui::PictureBox(c, "imgShoot", 5160, 240, 3960, 3600);
    imgShoot->SetStretch(true);
    imgShoot->SetBorder(true);

    ui::SetTabOrder({Picture1, Command1, Command2, Command3, cmdExit});
    SetCancelButton(cmdExit);

    Command1->OnClick = [this] { Command1_Click(); };
    Command2->OnClick = [this] { Command2_Click(); };
    Command3->OnClick = [this] { Command3_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    imgShoot->OnDblClick = [this] { imgShoot_DblClick(); };
}

void ShootFrm::Form_Load()
{
    // Creates the picture folder if it is absent.
    QDir().mkpath(PictureFolder());
    lblPrompt->SetForeColor(ui::VbColor(0xFF0000));
    lblPrompt->setFont(ui::DesignFont(10, true));
    imgShoot->SetStretch(true);
    // These sizes replace the ones set in Build.
    imgShoot->SetWidth(4830);
    imgShoot->SetHeight(4005);

    // Created whether or not the driver connects, so hCapWnd is non-null for the buttons either
    // way.
    hCapWnd = new capture::CaptureWindow(Picture1, capture::NewDevice(), 0, 0, 320, 240);
    const bool connected = hCapWnd->DriverConnect(0);
    if (connected) {
        hCapWnd->SetScale(true);
        hCapWnd->SetPreviewRate(kPreviewMs);
        hCapWnd->SetPreview(true);
        // Scaling, preview and fitting are done only on a connected driver.
        FitCaptureWindow();
    }
    // Removed at every load, so double-clicking imgShoot before a new snapshot opens nothing.
    RemoveSnapshot();
    lblPrompt->SetCaption(connected ? QStringLiteral("打开摄像头正确")
                                    : QStringLiteral("打开摄像头错误"));
}

// The capture window takes the image size plus a window frame and caption.
void ShootFrm::FitCaptureWindow()
{
    const int caption = capture::CaptureWindow::CaptionHeight();
    const int frame = hCapWnd->FrameWidth();
    QSize image;
    // Without a known image size the window keeps its current size.
    if (!hCapWnd->GetImageSize(image))
        return;
    // For example a 320x240 image with frame 4 and caption 20 gives 328x268.
    hCapWnd->resize(image.width() + 2 * frame, image.height() + caption + 2 * frame);
}

void ShootFrm::Command1_Click()
{
    hCapWnd->DlgVideoFormat();
    // The format dialog can change the image size, so the window is fitted again.
    FitCaptureWindow();
}

void ShootFrm::Command2_Click()
{
    const QString file = SnapshotFile();
    if (!hCapWnd->SaveDIB(file)) {
        lblPrompt->SetCaption(QStringLiteral("获取图像错误"));
        return;
    }
    lblPrompt->SetCaption(QStringLiteral("获取图像正确"));
    imgShoot->ClearPicture();
    // Read by content, never from a cache: each snapshot rewrites the same file.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QImage picture = QImage::fromData(f.readAll());
    if (picture.isNull())
        return;
    // Stretch only shrinks larger pictures; smaller ones show at their own size.
    imgShoot->SetStretch(picture.width() > imgShoot->width() ||
                         picture.height() > imgShoot->height());
    imgShoot->SetPicture(picture);
}

void ShootFrm::Command3_Click()
{
    // Set before Unload; cmdExit closes without setting it.
    gShootOK = true;
    Unload();
}

void ShootFrm::cmdExit_Click() { Unload(); }

void ShootFrm::imgShoot_DblClick()
{
    const QString file = SnapshotFile();
    if (QFileInfo(file).isFile())
        ui::UI().OpenFile(file);
}

void ShootFrm::Form_Unload(bool&)
{
    if (hCapWnd)
        hCapWnd->DriverDisconnect();
}

// Cleared after unload; each Form_Load creates a new capture window.
void ShootFrm::Form_Unloaded() { hCapWnd = nullptr; }
