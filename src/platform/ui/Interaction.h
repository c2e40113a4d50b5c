// Every blocking interaction (message boxes, input, file choosers, opening URLs and files,
// modal windows) goes through one interface, so tests can script it.
#pragma once

#include <QString>

class QTranslator;

namespace ui {

class Form;

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No, Retry };

class Interaction {
public:
    virtual ~Interaction();
    // Closing the box counts as Cancel (OK for an OK-only box).
    virtual Answer MsgBox(const QString& text, const QString& title, MsgButtons buttons,
                          MsgIcon icon) = 0;
    // The typed text, well-formed (ui::WellFormed); "" when cancelled.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& def) = 0;
    // Opens at the start folder; "" when cancelled.
    virtual QString ChooseFolder(const QString& title, const QString& start) = 0;
    // filter in Qt's form, e.g. "Pictures (*.jpg *.bmp);;All files (*)"; "" when cancelled
    virtual QString ChooseOpenFile(const QString& title, const QString& filter) = 0;
    virtual bool OpenUrl(const QString& url) = 0;    // false when no browser could be started
    virtual bool OpenFile(const QString& path) = 0;  // opens a file in its viewer
    // Shows the form modal and returns once it is hidden or unloaded.
    virtual void ShowModal(Form& form, Form* owner) = 0;
};

// Dialogs, file choosers and desktop services of Qt; a nested event loop for modal forms.
class QtInteraction : public Interaction {
public:
    Answer MsgBox(const QString& text, const QString& title, MsgButtons buttons,
                  MsgIcon icon) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& def) override;
    QString ChooseFolder(const QString& title, const QString& start) override;
    QString ChooseOpenFile(const QString& title, const QString& filter) override;
    bool OpenUrl(const QString& url) override;
    bool OpenFile(const QString& path) override;
    void ShowModal(Form& form, Form* owner) override;
};

// Qt's own texts (standard dialogs, the boxes' context menus) in Chinese; once, at start-up.
// Returns the translator installed, nullptr when Qt's Chinese texts are not found.
QTranslator* LoadQtTranslations();

Interaction& UI();
void SetInteraction(Interaction* interaction);  // nullptr: back to the Qt implementation

// The windows' boxes: a message with OK only (a refusal is titled "错误"; most carry no
// icon), and an OK/Cancel question without icon, true for OK.
inline void Say(const QString& text, const QString& title = QStringLiteral("错误"), MsgIcon icon = MsgIcon::None)
{
    UI().MsgBox(text, title, MsgButtons::OK, icon);
}
inline bool Ask(const QString& text, const QString& title)
{
    return UI().MsgBox(text, title, MsgButtons::OKCancel, MsgIcon::None) == Answer::OK;
}

} // namespace ui
