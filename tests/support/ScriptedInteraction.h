// A scripted Interaction for tests: queued answers, a log of what was shown, and a callback
// per modal show that acts inside the modal window. Constructing one installs it; the
// destructor puts the previous interaction back.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace ui {

struct ShownMessage {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
    Answer answer;
};

class ScriptedInteraction : public Interaction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // Queues, consumed in order. A message box with nothing queued answers OK when it is
    // OK-only and throws std::logic_error otherwise; so do the input box and the choosers.
    // OpenUrl/OpenFile succeed when nothing is queued.
    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    void QueueInput(const QString& text) { inputs_.push_back(text); }  // "" = Cancel
    void QueueFolder(const QString& path) { folders_.push_back(path); }
    void QueueFile(const QString& path) { files_.push_back(path); }
    void QueueOpenResult(bool ok) { openResults_.push_back(ok); }

    // The next modal show runs this callback while the form is shown; afterwards the form is
    // hidden if it is still shown.
    void OnModal(std::function<void(Form&)> callback) { modals_.push_back(std::move(callback)); }
    // The same, checking that the modal form is a T (std::logic_error otherwise).
    template <class T, class F>
    void OnModal(F callback)
    {
        OnModal([cb = std::move(callback)](Form& form) mutable {
            T* typed = dynamic_cast<T*>(&form);
            if (!typed)
                throw std::logic_error(std::string("modal form is not a ") + typeid(T).name());
            cb(*typed);
        });
    }

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    const QStringList& Prompts() const { return prompts_; }  // input boxes shown
    const QStringList& PromptTitles() const { return promptTitles_; }
    const std::vector<Form*>& ModalShows() const { return shown_; }
    const QStringList& OpenedUrls() const { return urls_; }
    const QStringList& OpenedFiles() const { return openedFiles_; }
    const QStringList& FolderStarts() const { return folderStarts_; }  // each folder chooser's start
    int Pending() const;  // queued items not used yet

    Answer MsgBox(const QString& text, const QString& title, MsgButtons buttons,
                  MsgIcon icon) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& def) override;
    QString ChooseFolder(const QString& title, const QString& start) override;
    QString ChooseOpenFile(const QString& title, const QString& filter) override;
    bool OpenUrl(const QString& url) override;
    bool OpenFile(const QString& path) override;
    void ShowModal(Form& form, Form* owner) override;

private:
    Interaction* previous_;
    std::deque<Answer> answers_;
    std::deque<QString> inputs_, folders_, files_;
    std::deque<bool> openResults_;
    std::deque<std::function<void(Form&)>> modals_;
    std::vector<ShownMessage> messages_;
    QStringList prompts_, promptTitles_, urls_, openedFiles_, folderStarts_;
    std::vector<Form*> shown_;
};

} // namespace ui
