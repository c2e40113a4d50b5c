/*
 * Supplies the Qt-backed Interaction that UI() returns unless SetInteraction has installed
 * another: message and input boxes with Chinese captions, folder and file pickers, URL and file
 * opening, and modal form display. Each blocking dialog and the modal form loop run under a
 * NestedLoop, so handlers fired while one is open count as outermost again and report their own
 * exceptions.
 */
#include "platform/ui/Interaction.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>

namespace ui {
namespace {

// Set by SetInteraction, which only stores the pointer; null makes UI() fall back to its own
// QtInteraction.
Interaction* current = nullptr;

QWidget* ActiveWindow() { return QApplication::activeWindow(); }

} // namespace

Interaction::~Interaction() = default;

QTranslator* LoadQtTranslations()
{
    auto* qt = new QTranslator(QCoreApplication::instance());
    // Loads Qt's own zh_CN translations from Qt's translation directory; on a failed load or
    // install the translator is deleted and null is returned, leaving Qt's defaults in place.
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(qt))
        return qt;
    delete qt;
    return nullptr;
}

Interaction& UI()
{
    // Built on first call and kept for the run, so SetInteraction(nullptr) returns to it.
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
        const char* caption;
    };
    const Choice ok{QMessageBox::Ok, Answer::OK, "确定"};
    const Choice cancel{QMessageBox::Cancel, Answer::Cancel, "取消"};
    const Choice yes{QMessageBox::Yes, Answer::Yes, "是(&Y)"};
    const Choice no{QMessageBox::No, Answer::No, "否(&N)"};
    const Choice retry{QMessageBox::Retry, Answer::Retry, "重试(&R)"};
    std::vector<Choice> choices;
    switch (buttons) {
    case MsgButtons::OK: choices = {ok}; break;
    case MsgButtons::OKCancel: choices = {ok, cancel}; break;
    case MsgButtons::YesNo: choices = {yes, no}; break;
    case MsgButtons::YesNoCancel: choices = {yes, no, cancel}; break;
    case MsgButtons::RetryCancel: choices = {retry, cancel}; break;
    }
    for (const Choice& c : choices) {
        QPushButton* b = box.addButton(c.button);
        b->setText(QString::fromUtf8(c.caption));
        b->setIcon(QIcon());  // plain captions, as on the shop's other buttons
    }
    // The first listed choice is the default, so Enter answers OK, Yes or Retry.
    box.setDefaultButton(choices.front().button);
    // Wide enough for the window manager to show the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // Title width plus 120 pixels, at least 180, spanned across a new bottom row: a title 40
        // pixels wide gives 180, and one 100 pixels wide gives 220.
        const int width = box.fontMetrics().horizontalAdvance(title) + 120;
        grid->addItem(new QSpacerItem(std::max(180, width), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    {
        // Scoped so the handler depth is restored as soon as the box closes.
        NestedLoop nested;
        box.exec();
    }
    QAbstractButton* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (clicked && clicked == box.button(c.button))
            return c.answer;
    // When no listed button matches, an OK-only box answers OK and every other box answers Cancel.
    return buttons == MsgButtons::OK ? Answer::OK : Answer::Cancel;
}

QString QtInteraction::InputBox(const QString& prompt, const QString& title, const QString& def)
{
    QInputDialog dialog(ActiveWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(def);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    NestedLoop nested;
    // Cancel yields an empty string; accepted text passes through WellFormed first.
    return dialog.exec() == QDialog::Accepted ? WellFormed(dialog.textValue()) : QString();
}

QString QtInteraction::ChooseFolder(const QString& title, const QString& start)
{
    NestedLoop nested;
    return QFileDialog::getExistingDirectory(ActiveWindow(), title, start);
}

QString QtInteraction::ChooseOpenFile(const QString& title, const QString& filter)
{
    NestedLoop nested;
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
    // Closed comes on hide or unload and ends the loop.
    QObject::connect(&form, &Form::Closed, &loop, &QEventLoop::quit);
    form.Present(owner, true);
    // Skipped when Present left the form hidden or unloaded: its Closed was already sent, and the
    // loop would never end.
    if (form.IsVisible()) {
        NestedLoop nested;
        loop.exec(QEventLoop::DialogExec);
    }
}

} // namespace ui
