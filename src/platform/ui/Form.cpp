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

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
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
                if (!b && form_->closeBoxOnly_ && !HasWindowManager()) {
                    // Nobody draws the close box: Esc stands for it.
                    e->accept();
                    close();
                    return;
                }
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

std::optional<bool>& WindowManagerGiven()
{
    static std::optional<bool> given;
    return given;
}

// The frame a window manager would put around a window of this border, in pixels (both
// sides, and the title bar with both edges): the window layouts' margins allow for it.
QSize NominalFrame(Border border)
{
    switch (border) {
    case Border::Sizable: return {8, 38};
    case Border::FixedSingle: return {6, 36};
    case Border::FixedToolWindow:
    case Border::SizableToolWindow: break;
    }
    return {6, 23};
}

} // namespace

void SetHasWindowManager(std::optional<bool> has) { WindowManagerGiven() = has; }

// Without a window manager no window has announced itself on the X root window. Other
// platforms manage their windows themselves.
bool HasWindowManager()
{
    if (WindowManagerGiven())
        return *WindowManagerGiven();
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_NONE);
    std::free(atom);
    if (check == XCB_NONE)
        return false;
    // The root names a window of the manager, which names itself: a stale name left by a
    // manager that has ended names no window.
    auto named = [&](xcb_window_t w) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t found = XCB_NONE;
        if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) >= int(sizeof found))
            found = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
        return found;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t wm = named(root);
    return wm != XCB_NONE && named(wm) == wm;
}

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
    closeBoxOnly_ = false;
    ApplyFlags();
    try {
        Build();
        ApplySize();
        Form_Load();
    } catch (...) {
        // A form that failed to load is not left loaded, hidden and half-built.
        DoUnload(true, false);
        throw;
    }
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
    // Without a window manager nobody maximises the window: it takes the screen itself.
    if (state_ == WindowState::Maximized && !HasWindowManager())
        if (QScreen* screen = window_->screen())
            window_->setGeometry(screen->availableGeometry());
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

void Form::SetCloseBoxOnly()
{
    Load();
    closeBoxOnly_ = true;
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

QSize Form::Frame() const
{
    const QSize frame = window_->frameGeometry().size() - window_->size();
    return frame.width() <= 0 && frame.height() <= 0 ? NominalFrame(border_) : frame;
}

int Form::Width() const { return window_ ? PxToTwipsX(window_->width() + Frame().width()) : 0; }

int Form::Height() const { return window_ ? PxToTwipsY(window_->height() + Frame().height()) : 0; }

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
    const QSize frame = Frame();
    const int menuH = window_->menu_ ? window_->menu_->sizeHint().height() : 0;
    clientW_ = std::max(0, TwipsToPxX(width) - frame.width());
    clientH_ = std::max(0, TwipsToPxY(height) - frame.height() - menuH);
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
