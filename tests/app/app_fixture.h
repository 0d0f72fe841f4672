// Helpers of the program's tests: the frame and the About box made as the
// entry routine makes them, message boxes collected, and waiting.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "MDI_About.h"
#include "MDI_Child.h"
#include "MDI_Main.h"
#include "classlib/Dialogs.h"
#include "form_test_support.h"
#include "startup.h"

namespace apptest {

using testsupport::MessageLog;
using testsupport::RunDeferredDeletes;
using testsupport::WaitFor;

// The frame and the hidden About box, as the entry routine makes them, in an
// empty working folder; the frame is shown as the message loop would show it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workFolder_.Enter());
        LoadApplicationIcon();
        SubstituteDesignFonts();
        Main_Form = frame_ = new TMain_Form(qApp);
        About = about_ = new TAbout(qApp);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }
    void TearDown() override {
        delete about_.data();
        delete frame_.data();
        RunDeferredDeletes();
        Main_Form = nullptr;
        About = nullptr;
        workFolder_.Leave();
    }

    QList<QMdiSubWindow*> SceneWindows() const { return frame_->ClientArea->subWindowList(); }

    // Runs `inside` once the next modal box is open, from inside its loop.
    static void WhenModalOpens(std::function<void(QWidget* modal)> inside) {
        QTimer::singleShot(0, [inside = std::move(inside)] {
            ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            inside(QApplication::activeModalWidget());
        });
    }

    QPointer<TMain_Form> frame_;
    QPointer<TAbout> about_;
    testsupport::WorkingFolder workFolder_;
};

}  // namespace apptest
