// For the start-up benchmark's two programs: ends the process as soon as the first
// window titled `title` has been painted, and after ten seconds at the latest.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

class EndWhenShown : public QObject {
public:
    explicit EndWhenShown(QString title) : title_(std::move(title)) { ::alarm(10); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->windowTitle() == title_)
                QTimer::singleShot(0, [] { std::_Exit(0); });  // once this paint is done
        }
        return false;
    }

private:
    QString title_;
};
