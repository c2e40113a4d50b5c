#include "app/AboutFrm.h"
#include "app/Pictures.h"
#include "app/modMain.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include "progressbar/ProgressBar.h"

#include <QApplication>

#include <exception>

namespace {

// A failing database call inside any handler: roll back, show the engine's text, end.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            FatalError(QString::fromUtf8(e.what()));
        }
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
    pb::ProgressBar::SetAboutHandler([] { ui::Use<AboutFrm>().ShowModal(); });
    try {
        if (!Main())
            return 0;
    } catch (const std::exception& e) {
        FatalError(QString::fromUtf8(e.what()));
    }
    return QApplication::exec();
}
