/*
 * Builds the program's controls as Qt widget subclasses: each constructor sets its widget's own
 * properties and then calls Init, which sets the name and font, places the widget and shows it
 * when needed. Qt signals and overridden event handlers are routed to the std::function members
 * through Fire. A single shared proxy style, returned by ControlStyle, adjusts button margins and
 * the password character for the widgets that ask for it. Text getters return their text through
 * WellFormed, and Timer ties ticking to its own enabled flag through Update.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>

namespace ui {
namespace {

template <class W>
void Init(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setFont(DesignFont());
    // Move, from TwipsGeometry, takes the design's twips values.
    w->Move(left, top, width, height);
    // Qt does not show a child added to a parent that is already visible, so a control created
    // after its window opened is shown here.
    if (w->parentWidget() && w->parentWidget()->isVisible())
        w->show();
}

// Disabled boxes show the button-face colour, like display-only fields.
void ButtonFaceWhenDisabled(QWidget* w)
{
    QPalette p = w->palette();
    // The colour is taken from the active Button role, so it follows the current palette.
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Button));
    w->setPalette(p);
}

// Captions and cells need every pixel the designs give them: push buttons keep 2 pixels
// of space inside their frame (the base style 6) and list cells 2 pixels on each side
// (the base style 3). Password boxes show "*" for each character.
class ControlStyleImpl : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ButtonMargin && qobject_cast<const QPushButton*>(widget))
            return 2;
        if (metric == PM_FocusFrameHMargin && qobject_cast<const QAbstractItemView*>(widget))
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

QStyle* ControlStyle()
{
    // A QPointer goes null if the style is deleted, and the next call then makes a new one;
    // parenting it to qApp deletes it when the application object is destroyed.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ControlStyleImpl;
        style->setParent(qApp);
    }
    return style;
}

QString WellFormed(const QString& text)
{
    // out shares text's data until the first write, so a well-formed string is returned without a
    // copy.
    QString out = text;  // shared until a surrogate needs replacing
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is skipped as a whole; a high surrogate at the end, one followed by
        // anything but a low surrogate, and a lone low surrogate are each replaced. For "a",
        // U+D800, "b" the result is "a", U+FFFD, "b".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// ---- Label

Label::Label(QWidget* parent, const QString& name, const QString& caption, int left, int top,
             int width, int height)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Word wrap is on while AutoSize is off; SetAutoSize turns it off, so adjustSize sizes the
    // label to its unwrapped text.
    setWordWrap(true);
    setText(caption);
    Init(this, name, left, top, width, height);
}

void Label::SetCaption(const QString& caption)
{
    setText(caption);
    if (autoSize_)
        adjustSize();
}

void Label::SetAutoSize(bool on)
{
    autoSize_ = on;
    setWordWrap(!on);
    if (on)
        adjustSize();
}

// Without autofill the parent shows through; SetBackColor turns autofill back on.
void Label::SetTransparent(bool on) { setAutoFillBackground(!on); }

void Label::SetForeColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::SetBackColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void Label::SetBorder(bool fixedSingle)
{
    setFrameStyle(fixedSingle ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(1);
    if (autoSize_)
        adjustSize();
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    // Fires only when the release happens inside the label, so pressing and dragging out does not
    // count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Fire(OnClick);
}

void Label::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        Fire(OnDblClick);
}

void Label::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    // A font change alters the text's size, so an auto-sized label is resized again.
    if (e->type() == QEvent::FontChange && autoSize_)
        adjustSize();
}

// ---- TextBox

TextBox::TextBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                 int width, int height)
    : QLineEdit(text, parent)
{
    ButtonFaceWhenDisabled(this);
    Init(this, name, left, top, width, height);
    // textChanged also fires for setText, so SetText runs OnChange too.
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange); });
}

void TextBox::SetPassword(bool on)
{
    // The shared style is installed only when turning the password mode on and stays installed
    // after it is turned off.
    if (on)
        setStyle(ControlStyle());
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // The input method is off while in password mode, so text reaches the box only as typed
    // characters.
    setAttribute(Qt::WA_InputMethodEnabled, !on);
}

// Zero or a negative length means no limit, given to Qt as 32767.
void TextBox::SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

void TextBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    Fire(OnGotFocus);
}

// ---- MultiLineTextBox

MultiLineTextBox::MultiLineTextBox(QWidget* parent, const QString& name, const QString& text,
                                   int left, int top, int width, int height)
    : QPlainTextEdit(text, parent)
{
    ButtonFaceWhenDisabled(this);
    Init(this, name, left, top, width, height);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A paste past the limit is cut back to maxLength_; the setPlainText call fires
        // textChanged again, and that pass, now within the limit, runs OnChange once for the
        // truncated text.
        if (maxLength_ > 0 && toPlainText().size() > maxLength_) {
            setPlainText(toPlainText().left(maxLength_));  // re-enters once, within the limit
            moveCursor(QTextCursor::End);
            return;
        }
        Fire(OnChange);
    });
}

void MultiLineTextBox::SetMaxLength(int length)
{
    // A negative length becomes 0, which means no limit.
    maxLength_ = std::max(0, length);
    // Truncating here also runs OnChange through textChanged.
    if (maxLength_ > 0 && toPlainText().size() > maxLength_)
        setPlainText(toPlainText().left(maxLength_));
}

void MultiLineTextBox::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    Fire(OnGotFocus);
}

// ---- Button

Button::Button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
               int width, int height)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);  // Enter is the window's business (default button)
    // The shared style gives buttons 2 pixels of margin.
    setStyle(ControlStyle());
    Init(this, name, left, top, width, height);
    connect(this, &QPushButton::clicked, this, [this] { Fire(OnClick); });
}

// ---- CheckBox

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption, int left,
                   int top, int width, int height)
    : QCheckBox(caption, parent)
{
    Init(this, name, left, top, width, height);
    // toggled fires for SetValue as well as for clicks, so OnClick runs on every change of value.
    connect(this, &QCheckBox::toggled, this, [this] { Fire(OnClick); });
}

// ---- OptionButton

OptionButton::OptionButton(QWidget* parent, const QString& name, const QString& caption,
                           int left, int top, int width, int height)
    : QRadioButton(caption, parent)
{
    setAutoExclusive(false);  // Qt's exclusive group can't have all buttons cleared
    Init(this, name, left, top, width, height);
    // Only a change to checked clears the others; their own toggled(false) returns at the check
    // just below, so OnClick runs once, for the newly selected button.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        if (parentWidget())
            for (auto* other :
                 parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly))
                if (other != this)
                    other->setChecked(false);
        Fire(OnClick);
    });
}

// ---- ComboBox

ComboBox::ComboBox(QWidget* parent, const QString& name, ComboStyle style, int left, int top,
                   int width, int height)
    : QComboBox(parent)
{
    if (style == ComboStyle::DropDownCombo) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);  // a completer would change the typed letter case
        connect(this, &QComboBox::editTextChanged, this, [this] { Fire(OnChange); });
    }
    Init(this, name, left, top, width, height);
    // activated fires only for the user's choice; SetListIndex runs OnClick itself for choices
    // made by code.
    connect(this, &QComboBox::activated, this, [this] { Fire(OnClick); });
}

void ComboBox::AddItem(const QString& item)
{
    // Qt selects the first item added to an empty combo; keep the selection and text as they were.
    bool wasEmpty = count() == 0;
    QString text = currentText();
    addItem(item);
    if (wasEmpty) {
        // Signals are blocked so that restoring the state runs no OnChange.
        QSignalBlocker block(this);
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(text);
    }
}

void ComboBox::RemoveItem(int index) { removeItem(index); }

void ComboBox::Clear() { clear(); }

void ComboBox::SetListIndex(int index)
{
    // An out-of-range index clears the selection without running OnClick.
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        return;
    }
    setCurrentIndex(index);
    Fire(OnClick);
}

void ComboBox::SetText(const QString& text)
{
    if (isEditable())
        setEditText(text);
    else
        SetListIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ComboBox::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    Fire(OnGotFocus);
}

// ---- Frame

Frame::Frame(QWidget* parent, const QString& name, const QString& caption, int left, int top,
             int width, int height)
    : QGroupBox(caption, parent)
{
    Init(this, name, left, top, width, height);
}

// ---- PictureBox

PictureBox::PictureBox(QWidget* parent, const QString& name, int left, int top, int width,
                       int height)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Init(this, name, left, top, width, height);
}

void PictureBox::SetBorder(bool on)
{
    setFrameStyle(on ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Fire(OnClick);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        Fire(OnDblClick);
}

// ---- Timer

Timer::Timer(QObject* parent, const QString& name, int intervalMs, bool enabled)
    : QTimer(parent), enabled_(enabled)
{
    setObjectName(name);
    // A negative interval is stored as 0.
    setInterval(std::max(0, intervalMs));
    connect(this, &QTimer::timeout, this, [this] { Fire(OnTimer); });
    Update();
}

void Timer::SetEnabled(bool on)
{
    enabled_ = on;
    Update();
}

void Timer::SetInterval(int ms)
{
    setInterval(std::max(0, ms));
    Update();
}

void Timer::Update()
{
    // An interval of 0 keeps the timer stopped even while it is enabled, so it never ticks
    // continuously.
    if (enabled_ && interval() > 0) {
        // A running timer is not restarted, so enabling it again keeps the current countdown.
        if (!isActive())
            start();
    } else {
        stop();
    }
}

} // namespace ui
