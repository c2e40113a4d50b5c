/*
 * Relaunches the running executable, found through /proc/self/exe, with new arguments through
 * posix_spawn, and reaps it with waitpid. Start hands back the child's pid for Wait, or -1 when
 * the spawn fails; Wait turns the status into an Ending that tells a SIGKILL apart from a normal
 * exit.
 */
#include "Processes.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace robust {
namespace {

QByteArray Self()
{
    char path[4096];
    // One byte is held back from the buffer, and the returned length n bounds the QByteArray,
    // because readlink does not add a terminating NUL.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? QByteArray(path, int(n)) : QByteArray();
}

}  // namespace

pid_t Start(const QStringList& args, const QString& output, const QString& errors)
{
    const QByteArray self = Self();
    std::vector<QByteArray> bytes{self};
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    // argv points into the QByteArrays held in bytes, so bytes must outlive the posix_spawn call
    // below.
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = output.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(output);
    const QByteArray err = errors.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errors);
    // Output is truncated at each start, while errors are appended, so one errors file can gather
    // the messages of several children.
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

QString Ending::Text() const
{
    return killed ? QStringLiteral("killed") : QStringLiteral("exit %1").arg(code);
}

Ending Wait(pid_t pid)
{
    Ending e;
    int status = 0;
    // Retries only when a signal interrupted the wait; any other failure returns the default
    // Ending, which is not killed and has code -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return e;
    }
    // A death by any signal other than SIGKILL leaves killed false and code -1, the same as a
    // failed wait.
    if (WIFSIGNALED(status))
        e.killed = WTERMSIG(status) == SIGKILL;
    else if (WIFEXITED(status))
        e.code = WEXITSTATUS(status);
    return e;
}

}  // namespace robust
