// Starting this test program again in another role, and waiting for it.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace robust {

// Starts the program with these arguments; its output goes to `output` when that is not
// empty (else nowhere), its errors to `errors`.
pid_t Start(const QStringList& args, const QString& output, const QString& errors);

struct Ending {
    bool killed = false;  // by SIGKILL
    int code = -1;        // the exit code when it exited
    QString Text() const;
};
Ending Wait(pid_t pid);

}  // namespace robust
