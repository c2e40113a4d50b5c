#include "platform/ui/Form.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Events.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ui {

// The top-level window of a form: the menu bar on top, the client area below it.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* form) : form_(form), client_(new QWidget(this))
    {
        client_->setObjectName(QStringLiteral("client"));
    }

    void LayoutChildren()
    {
        int menuH = menu_ ? menu_->sizeHint().height() : 0;
        if (menu_)
            menu_->setGeometry(0, 0, width(), menuH);
        client_->setGeometry(0, menuH, width(), std::max(0, height() - menuH));
    }

    Form* form_;  // nullptr once the form let go of this window
    QSize frame_;  // the frame around the window when it was last laid out
    QWidget* client_;
    QMenuBar* menu_ = nullptr;

protected:
    // Form_Resize runs when the window is shown and whenever its size or state changes
    // while it is shown; never during Build or Form_Load.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        LayoutChildren();
        if (form_ && isVisible())
            form_->Form_Resize();
    }

    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        if (form_ && !e->spontaneous())
            form_->Form_Resize();
    }

    // The window manager adds its frame after the first show: the outer size that the
    // layout reads changes without a resize of the window itself, so lay out again.
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        const QSize frame = frameGeometry().size() - size();
        if (frame != frame_) {
            frame_ = frame;
            if (form_ && isVisible())
                form_->Form_Resize();
        }
    }

    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && form_ && isVisible())
            form_->Form_Resize();
    }

    void closeEvent(QCloseEvent* e) override
    {
        if (!form_)
            return;  // already unloaded; let it close
        e->ignore();
        form_->Unload();
    }

    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        if (!e->spontaneous() && form_)
            emit form_->Closed();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // Reached when the focused control ignored the key.
        if (form_) {
            Button* b = nullptr;
            bool handled = false;
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                b = form_->default_;
                handled = b != nullptr;
            } else if (e->key() == Qt::Key_Escape) {
                b = form_->cancel_;
                handled = b != nullptr;
            }
            if (handled) {
                e->accept();
                if (b->isEnabled())
                    b->click();
                return;
            }
        }
        QWidget::keyPressEvent(e);
    }
};

namespace {

std::vector<Form*>& Forms()
{
    static std::vector<Form*> forms;
    return forms;
}

// The program ends when no form is left loaded. Checked later, so that a window may unload
// itself and show the next one from the same handler.
void QuitWhenNoFormLoaded()
{
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (!IsAnyFormLoaded())
            QCoreApplication::quit();  // does nothing outside QApplication::exec()
    });
}

// The first control of the window's tab order that can take the focus.
void FocusFirst(QWidget* window)
{
    QWidget* first = nullptr;
    int best = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        const QVariant index = c->property("kvTabIndex");
        if (!index.isValid() || !c->isEnabled() || !c->isVisibleTo(window) || c->focusPolicy() == Qt::NoFocus)
            continue;
        if (!first || index.toInt() < best) {
            first = c;
            best = index.toInt();
        }
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

} // namespace

Form::Form() { Forms().push_back(this); }

Form::~Form()
{
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (window_) {
        window_->form_ = nullptr;
        delete window_.data();
    }
}

void Form::Load()
{
    if (window_)
        return;
    window_ = new FormWindow(this);
    placed_ = false;
    state_ = WindowState::Normal;
    ApplyFlags();
    Build();
    ApplySize();
    Form_Load();
}

void Form::Show() { Present(nullptr, false); }

void Form::ShowModal(Form* owner) { UI().ShowModal(*this, owner); }

void Form::Present(Form* owner, bool modal)
{
    Load();
    FormWindow* w = window_;
    if (!w)
        return;  // unloaded itself while loading
    if (w->isVisible()) {
        if (!modal) {
            w->raise();
            w->activateWindow();
            return;
        }
        w->hide();
    }
    w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (!placed_) {
        Place(owner);
        placed_ = true;
        ApplyState();
    }
    if (owner && owner->IsLoaded() && owner != this) {
        w->winId();
        owner->window_->winId();
        if (w->windowHandle())
            w->windowHandle()->setTransientParent(owner->window_->windowHandle());
    }
    w->show();
    w->activateWindow();
    if (!w->focusWidget())
        FocusFirst(w);
}

void Form::Place(Form* owner)
{
    QWidget* w = window_;
    QRect area;
    if (startPos_ == StartPos::CenterOwner && owner && owner->IsLoaded() && owner->IsVisible())
        area = owner->window_->frameGeometry();
    else if (startPos_ != StartPos::Manual) {
        QScreen* screen = owner && owner->IsLoaded() ? owner->window_->screen()
                                                     : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QSize size = w->frameGeometry().size();
        w->move(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
    }
}

void Form::Hide()
{
    Load();
    window_->hide();
}

bool Form::Unload() { return DoUnload(false); }

bool Form::DoUnload(bool force, bool ask)
{
    if (!window_ || unloading_)
        return true;
    unloading_ = true;
    bool cancel = false;
    if (ask)
        Form_Unload(cancel);
    if (cancel && !force) {
        unloading_ = false;
        return false;
    }
    FormWindow* w = window_;
    w->hide();  // ends a modal show
    window_ = nullptr;
    default_ = nullptr;
    cancel_ = nullptr;
    w->form_ = nullptr;
    // An unloaded form's timers never fire again, though the window is deleted later.
    for (QTimer* t : w->findChildren<QTimer*>())
        t->disconnect(), t->stop();
    // Deleted later: Unload is often called from a handler of one of the window's controls.
    w->deleteLater();
    unloading_ = false;
    emit Closed();
    Form_Unloaded();
    QuitWhenNoFormLoaded();
    return true;
}

bool Form::IsVisible() const { return window_ && window_->isVisible(); }

QWidget* Form::Window()
{
    Load();
    return window_;
}

QWidget* Form::Client()
{
    Load();
    return window_->client_;
}

void Form::SetCaption(const QString& caption)
{
    Load();
    window_->setWindowTitle(caption);
}

QString Form::Caption() const { return window_ ? window_->windowTitle() : QString(); }

void Form::SetClientSizeTwips(int width, int height)
{
    Load();
    clientW_ = TwipsToPxX(std::max(0, width));
    clientH_ = TwipsToPxY(std::max(0, height));
    ApplySize();
}

void Form::SetBorder(Border border)
{
    Load();
    border_ = border;
    ApplyFlags();
    ApplySize();
}

void Form::SetStartPos(StartPos pos)
{
    Load();
    startPos_ = pos;
}

void Form::SetWindowState(WindowState state)
{
    Load();
    state_ = state;
    if (placed_)
        ApplyState();
}

void Form::ApplyState()
{
    Qt::WindowStates s = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state_ == WindowState::Minimized)
        s |= Qt::WindowMinimized;
    else if (state_ == WindowState::Maximized)
        s |= Qt::WindowMaximized;
    window_->setWindowState(s);
}

void Form::SetIcon(const QIcon& icon)
{
    Load();
    window_->setWindowIcon(icon);
}

void Form::SetDefaultButton(Button* button)
{
    Load();
    if (default_)
        default_->setDefault(false);  // only the look: Enter is handled by the window
    default_ = button;
    if (button)
        button->setDefault(true);
}

Button* Form::DefaultButton() const { return default_; }

Button* Form::CancelButton() const { return cancel_; }

void Form::SetCancelButton(Button* button)
{
    Load();
    cancel_ = button;
}

QMenuBar* Form::MenuBar()
{
    Load();
    if (!window_->menu_) {
        auto* bar = new QMenuBar(window_);
        bar->setObjectName(QStringLiteral("menubar"));
        bar->setNativeMenuBar(false);
        bar->setFont(DesignFont());
        window_->menu_ = bar;
        ApplySize();
        window_->LayoutChildren();
    }
    return window_->menu_;
}

QMenu* Form::AddPopupMenu(const QString& name)
{
    auto* menu = new QMenu(Window());
    menu->setObjectName(name);
    menu->setFont(DesignFont());
    return menu;
}

void Form::PopupMenu(QMenu* menu, int xTwips, int yTwips)
{
    menu->popup(Client()->mapToGlobal(QPoint(TwipsToPxX(xTwips), TwipsToPxY(yTwips))));
}

int Form::Width() const { return window_ ? PxToTwipsX(window_->frameGeometry().width()) : 0; }

int Form::Height() const { return window_ ? PxToTwipsY(window_->frameGeometry().height()) : 0; }

WindowState Form::State() const
{
    if (!window_)
        return WindowState::Normal;
    Qt::WindowStates s = window_->windowState();
    if (s & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (s & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::SetOuterSizeTwips(int width, int height)
{
    Load();
    // The frame around the client area (title bar, borders, menu bar) stays as it is.
    const QRect frame = window_->frameGeometry();
    const QSize inner = window_->size();
    const int menuH = window_->menu_ ? window_->menu_->sizeHint().height() : 0;
    const int extraW = frame.width() - inner.width();
    const int extraH = frame.height() - inner.height() + menuH;
    clientW_ = std::max(0, TwipsToPxX(width) - extraW);
    clientH_ = std::max(0, TwipsToPxY(height) - extraH);
    ApplySize();
}

void Form::ApplyFlags()
{
    const Qt::WindowFlags fixed = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    Qt::WindowFlags flags;
    switch (border_) {
    case Border::FixedSingle: flags = Qt::Window | fixed; break;
    case Border::Sizable: flags = Qt::Window; break;
    case Border::FixedToolWindow:
    case Border::SizableToolWindow: flags = Qt::Tool | fixed; break;
    }
    window_->setWindowFlags(flags);
}

void Form::ApplySize()
{
    if (clientW_ < 0)
        return;
    int menuH = window_->menu_ ? window_->menu_->sizeHint().height() : 0;
    QSize size(clientW_, clientH_ + menuH);
    bool fixed = border_ == Border::FixedSingle || border_ == Border::FixedToolWindow;
    if (fixed)
        window_->setFixedSize(size);
    else {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(size);
    }
}

namespace detail {
namespace {
std::vector<void (*)()>& Resets()
{
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void AddInstanceReset(void (*reset)())
{
    Resets().push_back(reset);
}
}  // namespace detail

void ResetForms()
{
    for (Form* f : std::vector<Form*>(Forms()))
        if (f->IsLoaded() && !f->unloading_)
            f->DoUnload(true, false);
    std::vector<void (*)()> resets;
    resets.swap(detail::Resets());
    for (auto reset : resets)
        reset();
}

void UnloadAll()
{
    std::vector<Form*> forms = Forms();
    for (Form* f : forms)
        if (f->IsLoaded() && !f->unloading_)
            f->DoUnload(true);
}

void UnloadOthers(const Form* keep)
{
    std::vector<Form*> forms = Forms();
    for (Form* f : forms)
        if (f != keep && f->IsLoaded() && !f->unloading_)
            f->DoUnload(true);
}

bool IsAnyFormLoaded()
{
    const auto& forms = Forms();
    return std::any_of(forms.begin(), forms.end(), [](Form* f) { return f->IsLoaded(); });
}

QMenu* AddMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menu->setFont(bar->font());
    return menu;
}

QMenu* AddMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menu->setFont(parent->font());
    return menu;
}

QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     std::function<void()> onClick)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (onClick)
        QObject::connect(action, &QAction::triggered, action, [f = std::move(onClick)] { Run(f); });
    return action;
}

QAction* AddMenuSeparator(QMenu* menu, const QString& name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

} // namespace ui
