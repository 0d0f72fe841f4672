// polyview where no rendering context can be made: its panel's messages are
// shown at start-up and for every new scene window, each answered by a key
// press, and the program goes on with the panels on screen and ends from
// File, Exit with exit code 0.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "program_driver.h"

namespace {

struct NoContextCase {
    const char* name;
    int depth;                                                     // of the X screen
    std::vector<std::pair<const char*, const char*>> environment;  // added to the test's own
};

// Answers every box the program shows with Enter (the default button, OK)
// until `count` have been answered; returns how many were.
int AnswerBoxes(apptest::ProgramDriver& driver, int count) {
    int answered = 0;
    while (answered < count) {
        const Window box = driver.WaitForDialog();
        if (box == None) break;
        driver.Key(box, XK_Return);
        if (!driver.WaitForGone(box)) break;
        ++answered;
    }
    return answered;
}

TEST(ProgramWithoutContext, ShowsTheMessagesGoesOnAndEndsWithCodeZero) {
    const NoContextCase cases[] = {
        {"no OpenGL driver", 24, {{"LIBGL_DRIVERS_PATH", "/nonexistent"}}},
        {"EGL without a vendor library",
         24,
         {{"RENDERPORT_BINDING", "egl"}, {"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent"}}},
        {"8-bit screen", 8, {}},
    };
    for (const NoContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::OwnXServer server;
        ASSERT_TRUE(server.Start(c.depth));
        apptest::ProgramDriver driver;
        ASSERT_TRUE(driver.Connect(server.Name().c_str()));
        QTemporaryDir workDir;
        ASSERT_TRUE(workDir.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : c.environment) environment.insert(name, value);
        ASSERT_TRUE(driver.Start(workDir.path(), environment));

        // The failing call with its code, then "Open GL Context Create Failed".
        EXPECT_EQ(AnswerBoxes(driver, 2), 2) << driver.StandardError();
        const Window frame = driver.WaitForFrame();
        ASSERT_NE(frame, None) << "no frame; " << driver.StandardError();

        // A new scene window fails the same way, and the program still goes on.
        ASSERT_TRUE(driver.MenuCommand(frame, XK_f, XK_n));
        EXPECT_EQ(AnswerBoxes(driver, 2), 2) << driver.StandardError();
        ASSERT_TRUE(driver.Running()) << driver.StandardError();
        EXPECT_EQ(driver.Frame(), frame);
        EXPECT_EQ(driver.Dialog(), None);

        ASSERT_TRUE(driver.MenuCommand(frame, XK_f, XK_x));
        EXPECT_TRUE(driver.WaitForEnd()) << "ended by a signal; " << driver.StandardError();
        EXPECT_EQ(driver.Program().exitCode(), 0);
    }
}

}  // namespace
