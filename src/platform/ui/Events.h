// Event handlers run through Fire. An exception that leaves the outermost handler is
// reported (by default a message box titled "错误" with the exception's text) and the
// window stays as it was; inside a handler an exception unwinds the whole handler, so
// its transaction rolls back as one.
#pragma once

#include <QString>

#include <functional>

namespace ui {

void SetErrorReporter(std::function<void(const QString& text)> reporter);  // empty: default
void ReportError(const QString& text);

namespace detail {
int& HandlerDepth();
}

// Marks a nested event loop: handlers that run inside it are outermost again.
class NestedLoop {
public:
    NestedLoop() : saved_(detail::HandlerDepth()) { detail::HandlerDepth() = 0; }
    ~NestedLoop() { detail::HandlerDepth() = saved_; }
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

private:
    int saved_;
};

// Runs a handler through a copy (so it may replace itself).
template <class... A, class... B>
void Fire(const std::function<void(A...)>& handler, const B&... args)
{
    if (!handler)
        return;
    auto copy = handler;
    int& depth = detail::HandlerDepth();
    if (depth > 0) {
        copy(args...);
        return;
    }
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    };
    try {
        Depth guard(depth);
        copy(args...);
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
}

inline void Run(const std::function<void()>& handler) { Fire(handler); }

}  // namespace ui
