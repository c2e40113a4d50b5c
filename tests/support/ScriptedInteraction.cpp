/*
 * Answers every box, chooser and open request from its own queue, in order, and logs what was
 * asked. Construction installs this object as the current interaction and remembers the previous
 * one. Message boxes check the queued answer against the buttons the box offers. A modal show runs
 * the next queued callback while the form is presented.
 */
#include "support/ScriptedInteraction.h"

#include "platform/ui/Controls.h"

#include <algorithm>

namespace ui {
namespace {

// A button set not listed offers no answer.
bool Offers(MsgButtons buttons, Answer a)
{
    switch (buttons) {
    case MsgButtons::OK: return a == Answer::OK;
    case MsgButtons::OKCancel: return a == Answer::OK || a == Answer::Cancel;
    case MsgButtons::YesNo: return a == Answer::Yes || a == Answer::No;
    case MsgButtons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    case MsgButtons::RetryCancel: return a == Answer::Retry || a == Answer::Cancel;
    }
    return false;
}

template <class T>
T Take(std::deque<T>& queue, const char* what)
{
    // Running out throws, so a test stops at the unexpected dialog instead of going on with a
    // default.
    if (queue.empty())
        throw std::logic_error(std::string("nothing queued for ") + what);
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

ScriptedInteraction::ScriptedInteraction() : previous_(&UI()) { SetInteraction(this); }

ScriptedInteraction::~ScriptedInteraction()
{
    // Leaves in place any interaction installed after this one.
    if (&UI() == this)
        SetInteraction(previous_);
}

int ScriptedInteraction::Pending() const
{
    return int(answers_.size() + inputs_.size() + folders_.size() + files_.size() +
               openResults_.size() + modals_.size());
}

Answer ScriptedInteraction::MsgBox(const QString& text, const QString& title,
                                   MsgButtons buttons, MsgIcon icon)
{
    // Logged first, with OK as a placeholder answer, so a box that throws still appears in
    // Messages; the real answer is written back once it is accepted.
    messages_.push_back({text, title, buttons, icon, Answer::OK});
    if (answers_.empty() && buttons == MsgButtons::OK)
        return Answer::OK;
    if (answers_.empty())
        throw std::logic_error("no answer queued for message box: " + text.toStdString());
    Answer a = Take(answers_, "message box");
    // Queuing Yes for an OKCancel box throws here, after the answer has already left the queue.
    if (!Offers(buttons, a))
        throw std::logic_error("queued answer not offered by message box: " + text.toStdString());
    messages_.back().answer = a;
    return a;
}

QString ScriptedInteraction::InputBox(const QString& prompt, const QString& title, const QString&)
{
    prompts_.append(prompt);
    promptTitles_.append(title);
    return WellFormed(Take(inputs_, "input box"));  // as the dialog hands texts over
}

QString ScriptedInteraction::ChooseFolder(const QString&, const QString& start)
{
    folderStarts_.append(start);
    return Take(folders_, "folder");
}

QString ScriptedInteraction::ChooseOpenFile(const QString&, const QString&)
{
    return Take(files_, "file chooser");
}

bool ScriptedInteraction::OpenUrl(const QString& url)
{
    urls_.append(url);
    // With nothing queued the open succeeds; a queued false makes only this one call fail.
    return openResults_.empty() ? true : Take(openResults_, "open");
}

bool ScriptedInteraction::OpenFile(const QString& path)
{
    openedFiles_.append(path);
    return openResults_.empty() ? true : Take(openResults_, "open");
}

void ScriptedInteraction::ShowModal(Form& form, Form* owner)
{
    // Recorded before presenting, so ModalShows lists the form even if its callback throws.
    shown_.push_back(&form);
    form.Present(owner, false);
    // With no callback queued, the form is presented and hidden straight away.
    if (!modals_.empty()) {
        auto callback = Take(modals_, "modal");
        callback(form);
    }
    // The callback may already have closed the form; otherwise it is hidden here so that no form
    // stays visible after the call returns.
    if (form.IsVisible())
        form.Hide();
}

} // namespace ui
