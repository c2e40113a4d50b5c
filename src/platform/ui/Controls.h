// The controls windows are built from: thin Qt widgets with twips geometry, the design
// name as objectName, the 宋体 9 pt font and std::function event handlers.
// Constructors take (parent, name, caption or text, left, top, width, height) in twips.
// Fonts, tooltips, mouse pointers, enabled and visible states are Qt's own (setFont,
// setToolTip, setCursor, setEnabled, setVisible).
#pragma once

#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace ui {

// The text with each unpaired surrogate (pasted, never typed) replaced by U+FFFD. The boxes
// and the input box hand the program only such texts, which the database stores and
// gives back unchanged.
QString WellFormed(const QString& text);

class Label : public QLabel, public TwipsGeometry<Label> {
    Q_OBJECT
public:
    Label(QWidget* parent, const QString& name, const QString& caption = {}, int left = 0,
          int top = 0, int width = 0, int height = 0);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    void SetAutoSize(bool on);  // size to the text, now and after each change
    void SetTransparent(bool on);
    void SetForeColor(const QColor& color);
    void SetBackColor(const QColor& color);  // makes the label opaque
    void SetBorder(bool fixedSingle);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool autoSize_ = false;
};

class TextBox : public QLineEdit, public TwipsGeometry<TextBox> {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QString& name, const QString& text = {}, int left = 0,
            int top = 0, int width = 0, int height = 0);
    QString Text() const { return WellFormed(text()); }
    void SetText(const QString& text) { setText(text); }
    void SetPassword(bool on);  // "*" for each character; input method off
    void SetMaxLength(int length);  // 0 = no limit
    void SetLocked(bool on) { setReadOnly(on); }

    std::function<void()> OnChange;    // user edits and SetText
    std::function<void()> OnGotFocus;

protected:
    void focusInEvent(QFocusEvent* e) override;
};

class MultiLineTextBox : public QPlainTextEdit, public TwipsGeometry<MultiLineTextBox> {
    Q_OBJECT
public:
    MultiLineTextBox(QWidget* parent, const QString& name, const QString& text = {},
                     int left = 0, int top = 0, int width = 0, int height = 0);
    QString Text() const { return WellFormed(toPlainText()); }
    void SetText(const QString& text) { setPlainText(text); }
    void SetMaxLength(int length);  // 0 = no limit
    void SetLocked(bool on) { setReadOnly(on); }

    std::function<void()> OnChange;
    std::function<void()> OnGotFocus;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    int maxLength_ = 0;
};

class Button : public QPushButton, public TwipsGeometry<Button> {
    Q_OBJECT
public:
    Button(QWidget* parent, const QString& name, const QString& caption = {}, int left = 0,
           int top = 0, int width = 0, int height = 0);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    std::function<void()> OnClick;
};

class CheckBox : public QCheckBox, public TwipsGeometry<CheckBox> {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, const QString& name, const QString& caption = {}, int left = 0,
             int top = 0, int width = 0, int height = 0);
    int Value() const { return isChecked() ? 1 : 0; }  // 0 unchecked, 1 checked
    void SetValue(int value) { setChecked(value != 0); }

    std::function<void()> OnClick;  // the value changed, by the user or by code
};

// Option buttons are exclusive among the option buttons of the same container, but all of
// them may be cleared at once (SetValue(false)).
class OptionButton : public QRadioButton, public TwipsGeometry<OptionButton> {
    Q_OBJECT
public:
    OptionButton(QWidget* parent, const QString& name, const QString& caption = {},
                 int left = 0, int top = 0, int width = 0, int height = 0);
    bool Value() const { return isChecked(); }
    void SetValue(bool value) { setChecked(value); }

    std::function<void()> OnClick;  // became selected, by the user or by code

protected:
    void nextCheckState() override { setChecked(true); }  // clicking never clears it
};

enum class ComboStyle { DropDownCombo, DropDownList };

// An editable combo never inserts typed text as an item and keeps its letter case.
class ComboBox : public QComboBox, public TwipsGeometry<ComboBox> {
    Q_OBJECT
public:
    ComboBox(QWidget* parent, const QString& name, ComboStyle style, int left = 0, int top = 0,
             int width = 0, int height = 300);
    void AddItem(const QString& item);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int index);  // runs OnClick like the user's choice (-1: none, no click)
    QString Text() const { return WellFormed(currentText()); }
    // Editable: sets the typed text. Drop-down list: selects the item with exactly this text.
    void SetText(const QString& text);

    std::function<void()> OnClick;   // an item was chosen, by the user or by code
    std::function<void()> OnChange;  // editable: the text changed
    std::function<void()> OnGotFocus;

protected:
    void focusInEvent(QFocusEvent* e) override;
};

// A container with a border and an optional caption; child positions are relative to it.
class Frame : public QGroupBox, public TwipsGeometry<Frame> {
    Q_OBJECT
public:
    Frame(QWidget* parent, const QString& name, const QString& caption = {}, int left = 0,
          int top = 0, int width = 0, int height = 0);
    void SetCaption(const QString& caption) { setTitle(caption); }
};

// Image and picture box: shows a picture at the top-left corner, or stretched.
class PictureBox : public QLabel, public TwipsGeometry<PictureBox> {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, const QString& name, int left = 0, int top = 0, int width = 0,
               int height = 0);
    void SetPicture(const QImage& image) { setPixmap(QPixmap::fromImage(image)); }
    void SetPicture(const QPixmap& pixmap) { setPixmap(pixmap); }
    void ClearPicture() { clear(); }
    void SetStretch(bool on) { setScaledContents(on); }
    void SetBorder(bool on);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A timer ticks while it is enabled and its interval is above 0.
class Timer : public QTimer {
    Q_OBJECT
public:
    Timer(QObject* parent, const QString& name, int intervalMs = 0, bool enabled = false);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return interval(); }
    void SetInterval(int ms);

    std::function<void()> OnTimer;

private:
    void Update();
    bool enabled_ = false;
};

} // namespace ui
