// The main of every test program: the application object on the test display.
#include <gtest/gtest.h>

#include "classlib/Forms.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
