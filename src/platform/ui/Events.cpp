/*
 * Holds the process-wide error reporter and the handler depth that Fire counts, both as
 * function-local statics; ReportError uses the reporter when one is set, else a message box.
 */
#include "platform/ui/Events.h"

#include "platform/ui/Interaction.h"

namespace ui {
namespace {

std::function<void(const QString&)>& Reporter()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}

}  // namespace

namespace detail {
int& HandlerDepth()
{
    static int depth = 0;
    return depth;
}
}  // namespace detail

void SetErrorReporter(std::function<void(const QString&)> reporter)
{
    Reporter() = std::move(reporter);
}

void ReportError(const QString& text)
{
    if (Reporter()) {
        Reporter()(text);
        return;
    }
    // Swallowed so that reporting never throws out of Fire's catch.
    try {
        UI().MsgBox(text, QStringLiteral("错误"), MsgButtons::OK, MsgIcon::Critical);
    } catch (...) {
    }
}

}  // namespace ui
