#include "shell/AboutFrm.h"
#include "shell/Pictures.h"
#include "shell/Startup.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include "progressbar/ProgressBar.h"

#include <QApplication>

#include <exception>

namespace {

// Handlers report their own failures (ui::Fire); this catches what escapes anywhere
// else, so one failing call never ends the program or leaves a half-done write.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ui::ReportError(QString::fromUtf8(e.what()));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro POS"));
    QApplication::setWindowIcon(AppIcon());
    QApplication::setFont(ui::DesignFont(9));
    // The program ends when its last window is unloaded, not when one is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    pb::ProgressBar::SetAboutHandler([] { ui::Use<AboutFrm>().Show(); });  // modeless, without owner
    try {
        if (!Main())
            return 0;
    } catch (const std::exception& e) {
        FatalError(QString::fromUtf8(e.what()));
    }
    return QApplication::exec();
}
