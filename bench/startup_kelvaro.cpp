// The program's own start, ended when the login window has been painted (see
// bench_startup.cpp). It runs from a folder with its own database.
#include "shell/Startup.h"

#include "startup_shown.h"

namespace {

void WatchForLoginWindow()
{
    qApp->installEventFilter(new EndWhenShown(QStringLiteral("登录")));
}
Q_COREAPP_STARTUP_FUNCTION(WatchForLoginWindow)

}  // namespace

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
