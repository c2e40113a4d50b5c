/*
 * Toolbar buttons are built from a key, caption, tooltip and picture. Each gets a QAction carrying
 * its icon and caption, plus a ToolbarButton that draws it flat. Triggering the action fires
 * OnButtonClick with the button's key, and buttons_ is searched by that key to find a button
 * again. Tab focus for the buttons follows showFocusRect_: AddButton applies it to each new
 * button, and SetShowFocusRect applies it to all existing ones.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/Events.h"

#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace ui {
namespace {

// A flat button with the 20 x 20 picture on top and the caption right under it, tight
// enough for the designed toolbar height.
class ToolbarButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        QFontMetrics fm = fontMetrics();
        // The width is the caption or the 20 px picture, whichever is wider, plus 10; a 30 px
        // caption gives a 40 px button. The height is the picture, one text line and 1 px.
        return QSize(std::max(20, fm.horizontalAdvance(text())) + 10, 20 + fm.height() + 1);
    }
    // The minimum equals the hint, so the layout never squeezes a button smaller.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // The panel is drawn only while the button is hovered, pressed or checked; otherwise the
        // button stays flat.
        if (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
            p.drawPrimitive(QStyle::PE_PanelButtonTool, opt);
        // A pressed button moves its picture and caption one pixel right and down.
        int shift = isDown() ? 1 : 0;
        QPixmap pm = icon().pixmap(QSize(20, 20), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap((width() - 20) / 2 + shift, 1 + shift, pm);
        // The caption starts at y = 21, right under the picture drawn from y = 1.
        QRect textRect(shift, 21 + shift, width(), fontMetrics().height());
        style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignTop, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(1, 1, -1, -1);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

} // namespace

Toolbar::Toolbar(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QToolBar(parent)
{
    setObjectName(name);
    setFont(DesignFont());
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(20, 20));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 1px; }"));
    Move(left, top, width, height);
    if (parent && parent->isVisible())
        show();
}

QAction* Toolbar::AddButton(const QString& key, const QString& caption, const QString& tooltip,
                            const QImage& picture)
{
    // The action is parented to the toolbar, which owns it as well as the button.
    auto* action = new QAction(QIcon(QPixmap::fromImage(picture)), caption, this);
    action->setObjectName(key);
    action->setToolTip(tooltip);
    // The key is captured by value, so each button reports its own key.
    connect(action, &QAction::triggered, this, [this, key] {
        Fire(OnButtonClick, key);
    });
    auto* button = new ToolbarButton(this);
    button->setObjectName(key);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFont(font());
    // A button takes focus only through Tab, and only while focus frames are shown.
    button->setFocusPolicy(showFocusRect_ ? Qt::TabFocus : Qt::NoFocus);
    addWidget(button);
    buttons_.push_back(button);
    return action;
}

void Toolbar::AddSeparator() { addSeparator(); }

QAction* Toolbar::ButtonByKey(const QString& key) const
{
    if (QToolButton* b = ButtonWidget(key))
        return b->defaultAction();
    return nullptr;
}

QToolButton* Toolbar::ButtonWidget(const QString& key) const
{
    // An empty key never matches, not even a button added with an empty key.
    if (key.isEmpty())
        return nullptr;
    // When keys repeat, the first button added wins.
    for (QToolButton* b : buttons_)
        if (b->objectName() == key)
            return b;
    return nullptr;
}

void Toolbar::SetShowFocusRect(bool on)
{
    showFocusRect_ = on;
    // Existing buttons are updated here; later ones read showFocusRect_ in AddButton.
    for (QToolButton* b : buttons_)
        b->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

} // namespace ui
