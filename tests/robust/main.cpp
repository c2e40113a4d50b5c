// The robustness tests, and the child and checker roles they start (Child.h).
#include "Child.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return robust::ChildMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0)
        return robust::CheckMain(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
