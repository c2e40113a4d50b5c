// For the start-up benchmark's two programs: ends the process as soon as the first
// window titled `title` has been painted, and after ten seconds at the latest.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <unistd.h>

class EndWhenShown : public QObject {
public:
    // `last` runs right before the end (after the paint).
    explicit EndWhenShown(QString title, std::function<void()> last = [] {})
        : title_(std::move(title)), last_(std::move(last))
    {
        ::alarm(10);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->windowTitle() == title_)
                QTimer::singleShot(0, [this] {  // once this paint is done
                    last_();
                    std::_Exit(0);
                });
        }
        return false;
    }

private:
    QString title_;
    std::function<void()> last_;
};
