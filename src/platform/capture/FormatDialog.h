// The video-format dialog of a capture device: pick one of the formats it offers.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <vector>

class QListWidget;

namespace capture {

struct VideoFormat {
    quint32 pixelFormat = 0;
    QSize size;
    QString description;  // the device's name for the pixel format
};

class FormatDialog : public QDialog {
    Q_OBJECT
public:
    // current: the row selected at first (-1 for none).
    FormatDialog(QWidget* parent, const std::vector<VideoFormat>& formats, int current);
    int Selected() const;  // the chosen row, -1 for none
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace capture
