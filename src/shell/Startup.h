// The start procedure: screen factors, program folder, the database file check, the
// database, the login window.
#pragma once

#include <QString>

#include <functional>

// The whole program: the application object, Main and the event loop; returns the exit
// code.
int RunProgram(int& argc, char** argv);
// Returns false when the program is to end at once.
bool Main();
bool CheckFiles();

// Start-up could not open the database: show the engine's text and end.
[[noreturn]] void FatalError(const QString& message);
// Used by tests instead of ending the process.
void SetFatalErrorHook(std::function<void(const QString&)> hook);
