#include "app/modMain.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <stdexcept>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A failing database call ends the program; in tests it becomes an exception.
    SetFatalErrorHook([](const QString& message) { throw std::runtime_error(message.toStdString()); });
    return RUN_ALL_TESTS();
}
