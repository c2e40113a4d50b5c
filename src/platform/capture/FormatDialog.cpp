/*
 * Builds a modal list of the device's formats, one row per entry of formats in the same order, so
 * a row number indexes that vector directly. Selected reads the list's current row once exec has
 * returned.
 */
#include "platform/capture/FormatDialog.h"

#include "platform/capture/PixelFormat.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace capture {

FormatDialog::FormatDialog(QWidget* parent, const std::vector<VideoFormat>& formats, int current)
    : QDialog(parent), list_(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("视频格式"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("图像大小和格式:"), this));
    for (const VideoFormat& f : formats) {
        // Rows fall back to the four-character code when the driver gives no description, e.g.
        // "640 x 480  YUYV".
        const QString name = f.description.isEmpty() ? FourCCText(f.pixelFormat) : f.description;
        list_->addItem(QStringLiteral("%1 x %2  %3").arg(f.size.width()).arg(f.size.height()).arg(name));
    }
    list_->setCurrentRow(current);
    list_->setFocus();  // arrows pick, Enter accepts
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts with the clicked row already current.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int FormatDialog::Selected() const { return list_->currentRow(); }

}  // namespace capture
