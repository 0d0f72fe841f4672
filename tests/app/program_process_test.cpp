// The polyview program itself, run as a subprocess on the test display and
// driven through the X server as a user would: New twice, then Exit.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

#include "program_driver.h"
#include "x_close_request.h"

namespace {

// Runs the built polyview executable as a child process and judges it from outside, by its X
// windows, exit status and output. The fixture's tests connect to the display, start the program,
// wait for its frame, act on it through X events and then wait for its end. The display test does
// without the driver: for each case it builds an environment, lets the program run to its end and
// compares its output exactly.
class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // Connecting comes before Start(), which takes the program's DISPLAY from this connection.
        ASSERT_TRUE(driver_.Connect()) << "no X display";
        ASSERT_TRUE(workDir_.isValid());
    }
    // A failed assertion leaves only this helper and the test body runs on; WaitForFrame() then
    // returns None, which the tests check next.
    void Start() { ASSERT_TRUE(driver_.Start(workDir_.path())); }

    apptest::ProgramDriver driver_;
    QTemporaryDir workDir_;
};

TEST_F(ProgramProcess, ExitWithSeveralSceneWindowsEndsWithCodeZero) {
    Start();
    const Window frame = driver_.WaitForFrame();
    ASSERT_NE(frame, None) << driver_.StandardError();
    // The start-up scene window is there before any command: the frame holds
    // its panel's windows.
    ASSERT_TRUE(driver_.WaitUntil([&] { return driver_.Descendants(frame) > 2; }));

    // File, New twice.
    for (int opened = 0; opened < 2; ++opened) {
        // Counted afresh each round, since the scene window of the round before has already raised
        // the number.
        const int before = driver_.Descendants(frame);
        ASSERT_TRUE(driver_.MenuCommand(frame, XK_f, XK_n));
        // MenuCommand() returns once the menu has closed, which may be before the new window
        // exists, so its arrival is waited for separately.
        ASSERT_TRUE(driver_.WaitUntil([&] { return driver_.Descendants(frame) > before; }))
            << "File, New opened no scene window";
    }
    EXPECT_TRUE(driver_.Running());

    // If the program ends before the menu is seen to close, WaitForGone() looks once more, finds
    // the popup gone and still returns true.
    ASSERT_TRUE(driver_.MenuCommand(frame, XK_f, XK_x));
    EXPECT_TRUE(driver_.WaitForEnd()) << "ended by a signal";
    EXPECT_EQ(driver_.Program().exitCode(), 0);
}

TEST_F(ProgramProcess, CloseBoxEndsWithCodeZero) {
    Start();
    const Window frame = driver_.WaitForFrame();
    ASSERT_NE(frame, None) << driver_.StandardError();
    apptest::RequestClose(driver_.XDisplay(), frame);
    EXPECT_TRUE(driver_.WaitForEnd()) << "ended by a signal";
    EXPECT_EQ(driver_.Program().exitCode(), 0);
}

// No display to reach: one line naming it on standard error and exit code 1,
// not Qt's abort.
struct NoDisplayCase {
    const char* name;
    const char* platform;        // QT_QPA_PLATFORM, nullptr: unset
    const char* x11Display;      // DISPLAY, nullptr: unset
    const char* waylandDisplay;  // WAYLAND_DISPLAY, nullptr: unset
    const char* line;            // what standard error holds; %R: XDG_RUNTIME_DIR
};

TEST(ProgramWithoutDisplay, NamesTheDisplayAndEndsWithCodeOne) {
    const NoDisplayCase cases[] = {
        {"X display nobody serves", nullptr, ":987", nullptr,
         "polyview: cannot connect to the X display \":987\""},
        {"no DISPLAY", nullptr, nullptr, nullptr,
         "polyview: cannot connect to the X display: DISPLAY is not set"},
        {"Wayland socket missing", "wayland", nullptr, "nobody-here",
         "polyview: cannot connect to the Wayland display \"nobody-here\" (in %R)"},
        {"Wayland, then X", "wayland;xcb", ":987", nullptr,
         "polyview: cannot connect to the Wayland display \"wayland-0\" (in %R) or the X "
         "display \":987\""},
    };
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Variables inherited from the session would otherwise choose a display or platform in the
        // cases that mean them to be unset.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(name);
        // A fresh, empty directory, so no Wayland socket of the session can be found in it.
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        if (c.platform != nullptr) environment.insert("QT_QPA_PLATFORM", c.platform);
        if (c.x11Display != nullptr) environment.insert("DISPLAY", c.x11Display);
        if (c.waylandDisplay != nullptr) environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(runtimeDir.path());
        program.start(POLYVIEW_EXECUTABLE, {});
        ASSERT_TRUE(program.waitForFinished(-1));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        // The whole output must match, so "(in %R)" becomes "(in " with this run's directory, and
        // a second line of any kind fails the case.
        const QString expected = QString::fromUtf8(c.line).replace("%R", runtimeDir.path()) + "\n";
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(),
                  expected.toStdString());
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

}  // namespace
