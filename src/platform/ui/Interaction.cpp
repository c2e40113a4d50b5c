#include "platform/ui/Interaction.h"

#include "platform/ui/Form.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace ui {
namespace {

Interaction* current = nullptr;

QWidget* ActiveWindow() { return QApplication::activeWindow(); }

} // namespace

Interaction::~Interaction() = default;

Interaction& UI()
{
    static QtInteraction qt;
    return current ? *current : qt;
}

void SetInteraction(Interaction* interaction) { current = interaction; }

Answer QtInteraction::MsgBox(const QString& text, const QString& title, MsgButtons buttons,
                             MsgIcon icon)
{
    QMessageBox box(ActiveWindow());
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        Answer answer;
    };
    std::vector<Choice> choices;
    switch (buttons) {
    case MsgButtons::OK: choices = {{QMessageBox::Ok, Answer::OK}}; break;
    case MsgButtons::OKCancel:
        choices = {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
        break;
    case MsgButtons::YesNo:
        choices = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
        break;
    case MsgButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, Answer::Yes},
                   {QMessageBox::No, Answer::No},
                   {QMessageBox::Cancel, Answer::Cancel}};
        break;
    case MsgButtons::RetryCancel:
        choices = {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
        break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    box.setDefaultButton(choices.front().button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (clicked && clicked == box.button(c.button))
            return c.answer;
    return buttons == MsgButtons::OK ? Answer::OK : Answer::Cancel;
}

QString QtInteraction::InputBox(const QString& prompt, const QString& title, const QString& def)
{
    bool ok = false;
    QString text =
        QInputDialog::getText(ActiveWindow(), title, prompt, QLineEdit::Normal, def, &ok);
    return ok ? text : QString();
}

QString QtInteraction::ChooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(ActiveWindow(), title);
}

QString QtInteraction::ChooseOpenFile(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(ActiveWindow(), title, QString(), filter);
}

bool QtInteraction::OpenUrl(const QString& url)
{
    // QDesktopServices starts the handler with an argument list, never through a shell.
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

bool QtInteraction::OpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtInteraction::ShowModal(Form& form, Form* owner)
{
    QEventLoop loop;
    QObject::connect(&form, &Form::Closed, &loop, &QEventLoop::quit);
    form.Present(owner, true);
    if (form.IsVisible())
        loop.exec(QEventLoop::DialogExec);
}

} // namespace ui
