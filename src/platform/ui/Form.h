// Forms runtime: one instance per window class, created on first use; touching a form
// loads it hidden (Build, then Form_Load); Unload destroys the window and its controls
// while the Form object and its public variables stay for the whole run. Once no form is
// left loaded, QApplication::exec() returns (the program ends).
#pragma once

#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace ui {

class Button;
class FormWindow;

enum class Border { FixedSingle, Sizable, FixedToolWindow, SizableToolWindow };
enum class StartPos { Manual, CenterScreen, CenterOwner };
enum class WindowState { Normal, Minimized, Maximized };

class Form : public QObject {
    Q_OBJECT
public:
    Form();
    ~Form() override;

    bool IsLoaded() const { return !window_.isNull(); }
    void Load();                            // create hidden, Build(), Form_Load(); no-op when loaded;
                                            // unloaded again when Form_Load throws
    void Show();                            // modeless; loads first
    void ShowModal(Form* owner = nullptr);  // through UI().ShowModal; returns when hidden or unloaded
    void Hide();
    bool Unload();                          // false when Form_Unload cancelled it
    bool IsVisible() const;

    QWidget* Window();  // the top-level window (loads)
    QWidget* Client();  // the client area below the menu bar, parent of the controls (loads)

    // Design properties; set them in Build(). Each loads the form when it is not loaded.
    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetClientSizeTwips(int width, int height);
    void SetBorder(Border border);
    void SetStartPos(StartPos pos);
    void SetWindowState(WindowState state);
    void SetIcon(const QIcon& icon);
    void SetDefaultButton(Button* button);  // nullptr: Enter does nothing
    void SetCancelButton(Button* button);   // nullptr: Esc does nothing
    Button* DefaultButton() const;
    Button* CancelButton() const;
    // The window has no exit button: the title bar's close box is its only way out. Where no
    // window manager draws that box, Esc does what it does; with one, Esc does nothing.
    void SetCloseBoxOnly();

    QMenuBar* MenuBar();                      // created on first call, above the client area
    QMenu* AddPopupMenu(const QString& name);  // a menu outside the menu bar
    void PopupMenu(QMenu* menu, int xTwips, int yTwips);  // at a point of the client area

    // Outer size in twips (frame and menu bar included); 0 when not loaded. Where no window
    // manager frames the window, the frame it would have is counted, so the layouts that
    // allow for it fill the window.
    int Width() const;
    int Height() const;
    // Sets the outer size in twips at run time (a fixed border stays fixed at that size).
    void SetOuterSizeTwips(int width, int height);
    WindowState State() const;

    // For Interaction implementations: loads, places (first show after a load) and shows
    // the window, modal or modeless.
    void Present(Form* owner, bool modal);

signals:
    void Closed();  // the window was hidden or unloaded

protected:
    virtual void Build() = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload(bool& cancel) { (void)cancel; }  // set cancel to keep the form
    virtual void Form_Resize() {}
    virtual void Form_Unloaded() {}  // the window is gone: control pointers are now invalid

private:
    friend class FormWindow;
    friend void UnloadAll();
    friend void UnloadOthers(const Form* keep);
    friend void ResetForms();
    bool DoUnload(bool force, bool ask = true);
    void ApplyFlags();
    void ApplySize();
    void ApplyState();
    void Place(Form* owner);
    QSize Frame() const;  // pixels the frame adds to the window's width and height

    QPointer<FormWindow> window_;
    QPointer<Button> default_;
    QPointer<Button> cancel_;
    Border border_ = Border::Sizable;
    StartPos startPos_ = StartPos::Manual;
    WindowState state_ = WindowState::Normal;  // applied at the first show after a load
    int clientW_ = -1, clientH_ = -1;  // pixels; -1 = not set
    bool placed_ = false;
    bool unloading_ = false;
    bool closeBoxOnly_ = false;
};

namespace detail {
void AddInstanceReset(void (*reset)());
}

template <class T>
T*& InstanceSlot()
{
    static T* instance = nullptr;
    return instance;
}

// The one instance of a form class, created on first use, not loaded. It lives until
// ResetForms.
template <class T>
T& Instance()
{
    T*& slot = InstanceSlot<T>();
    if (!slot) {
        slot = new T();
        detail::AddInstanceReset([] {
            delete InstanceSlot<T>();
            InstanceSlot<T>() = nullptr;
        });
    }
    return *slot;
}

// The one instance, loaded (hidden) if it is not loaded.
template <class T>
T& Use()
{
    T& form = Instance<T>();
    form.Load();
    return form;
}

// Whether a window manager places, frames and closes the windows: an X server may run this
// program alone.
bool HasWindowManager();
// Tests: the answer to give instead of asking the display; std::nullopt asks it again.
void SetHasWindowManager(std::optional<bool> has);

// Unloads every loaded form. Each form's Form_Unload runs, but a cancel is ignored; a form
// that calls this from its own Form_Unload finishes its own unload as usual.
void UnloadAll();
// The same for every loaded form but keep (which stays as it is).
void UnloadOthers(const Form* keep);
bool IsAnyFormLoaded();
// For tests: unloads every form and deletes every instance, so the next use starts with
// fresh public variables.
void ResetForms();

// Menu building. Names become objectNames; onClick runs when the item is chosen.
QMenu* AddMenu(QMenuBar* bar, const QString& name, const QString& caption);
QMenu* AddMenu(QMenu* parent, const QString& name, const QString& caption);
QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     std::function<void()> onClick = {});
QAction* AddMenuSeparator(QMenu* menu, const QString& name = {});

} // namespace ui
