// A toolbar of keyed buttons (a picture with the caption under it, a tooltip) and
// separators; a click reports the button's key.
#pragma once

#include "platform/ui/Twips.h"

#include <QAction>
#include <QImage>
#include <QToolBar>

#include <functional>
#include <vector>

class QToolButton;

namespace ui {

class Toolbar : public QToolBar, public TwipsGeometry<Toolbar> {
    Q_OBJECT
public:
    Toolbar(QWidget* parent, const QString& name, int left = 0, int top = 0, int width = 0,
            int height = 0);

    // picture: 20 x 20 pixels. The button's action and widget carry the key as objectName.
    QAction* AddButton(const QString& key, const QString& caption, const QString& tooltip,
                       const QImage& picture);
    void AddSeparator();
    QAction* ButtonByKey(const QString& key) const;        // nullptr when there is none
    QToolButton* ButtonWidget(const QString& key) const;  // nullptr when there is none

    // Whether the buttons take the keyboard focus (and show a focus rectangle). On by
    // default; the only Boolean setting the program changes.
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool on);

    std::function<void(const QString& key)> OnButtonClick;

private:
    bool showFocusRect_ = true;
    std::vector<QToolButton*> buttons_;
};

} // namespace ui
