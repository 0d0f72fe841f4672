// The MDI frame: its look, its menu and the six commands.
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <string>
#include <utility>

#include "app_fixture.h"

using namespace apptest;

namespace {

// Triggers the frame's menu actions and key shortcuts, then reads the subwindows back from
// ClientArea and checks their geometry, stacking and lifetime. Positions are compared with the
// rectangle of ClientArea's viewport, the coordinate system the subwindows live in. Windows pile
// up within a test, so loops over several counts only add what is lacking. QPointer is used where
// a window is expected to die, because it turns null by itself.
class Frame : public ProgramTest {};

TEST_F(Frame, LooksAsDesigned) {
    EXPECT_EQ(frame_->windowTitle(), "POLYVIEW");
    // The size is taken without the window manager's decoration, the position below with it.
    EXPECT_EQ(frame_->geometry().size(), QSize(716, 437));
    EXPECT_EQ(frame_->frameGeometry().topLeft(), QPoint(191, 246));
    EXPECT_EQ(frame_->font().family(), "MS Sans Serif");
    EXPECT_EQ(frame_->centralWidget(), frame_->ClientArea);
    EXPECT_EQ(frame_->menuBar(), frame_->MainMenu1);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    const QPixmap icon = QApplication::windowIcon().pixmap(32, 32);
    // QIcon does not scale a picture up, so a full 32 by 32 result shows that the icon holds an
    // image at least that large.
    EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST_F(Frame, MenuHasTheCaptionsMnemonicsAndNoShortcuts) {
    // One entry per menu in display order; "-" stands for a separator, which is tested by kind and
    // not by text.
    const std::vector<std::pair<QString, std::vector<QString>>> expected = {
        {"&File", {"&New", "-", "E&xit"}},
        {"&Window", {"&Tile", "&Cascade", "&Arrange All"}},
        {"&Help", {"&About..."}}};
    const QList<QAction*> menus = frame_->MainMenu1->actions();
    // Fatal, because the loop indexes the menu list by positions in the expected table and would
    // run past a shorter list.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].first.toStdString());
        EXPECT_EQ(menus[m]->text(), expected[m].first);
        ASSERT_NE(menus[m]->menu(), nullptr);
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].second.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString& caption = expected[m].second[static_cast<std::size_t>(i)];
            if (caption == "-")
                EXPECT_TRUE(items[i]->isSeparator());
            else
                EXPECT_EQ(items[i]->text(), caption);
            EXPECT_TRUE(items[i]->shortcut().isEmpty());
        }
    }
}

TEST_F(Frame, NewOpensSceneWindowsOwnedByTheFrame) {
    MessageLog messages;
    for (int i = 1; i <= 3; ++i) {
        frame_->New1->trigger();
        ASSERT_EQ(SceneWindows().size(), i);
        EXPECT_EQ(frame_->ClientArea->activeSubWindow(), SceneWindows().last());
    }
    std::vector<QPointer<TChild>> windows;
    for (QMdiSubWindow* sub : SceneWindows()) {
        auto* child = qobject_cast<TChild*>(sub->widget());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(sub->windowTitle(), "Child");
        EXPECT_TRUE(sub->isVisible());
        windows.emplace_back(child);
    }
    // The Window menu never lists them.
    EXPECT_EQ(frame_->Window1->actions().size(), 3);

    // No deferred deletes are run after this, so the scene windows must go within the frame's own
    // destruction.
    delete frame_.data();
    for (const auto& window : windows) EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Frame, ClosingTheStartUpWindowThenNewWorksAsBefore) {
    Child = new TChild(qApp);  // owned by the application, in the frame
    QPointer<TChild> first(Child);
    ASSERT_EQ(SceneWindows().size(), 1);
    first->MDIWindow()->close();
    // Closing only queues the deletion; without this call the pointer would still be set on the
    // next line.
    RunDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(SceneWindows().isEmpty());
    frame_->New1->trigger();
    EXPECT_EQ(SceneWindows().size(), 1);
    // Child is not local to this test, so it must not keep the address of the window closed above.
    Child = nullptr;
}

TEST_F(Frame, WindowCommandsWithoutSceneWindowsDoNothing) {
    MessageLog messages;
    frame_->Tile1->trigger();
    frame_->Cascade1->trigger();
    frame_->ArrangeAll1->trigger();
    EXPECT_TRUE(SceneWindows().isEmpty());
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(frame_->isVisible());
}

// Tiling in the horizontal manner: up to three windows lie one above the
// other in full-width bands, the top window first; more go into columns of
// bands. Either way the windows cover the client area without overlapping.
TEST_F(Frame, TileStacksTheWindowsInFullWidthBands) {
    // The windows carry over from round to round: two are opened at first, then one more, then
    // another two.
    for (const int count : {2, 3, 5}) {
        SCOPED_TRACE(count);
        while (SceneWindows().size() < count) frame_->New1Click();
        // Noted before tiling, since the window that was on top is expected in the first band.
        QMdiSubWindow* top = frame_->ClientArea->activeSubWindow();
        frame_->Tile1->trigger();

        const QRect area = frame_->ClientArea->viewport()->rect();
        QList<QMdiSubWindow*> windows = SceneWindows();
        // Sorts by column and then downwards, so the first entry is the top-left window and
        // neighbours in the list lie below each other within a column. With five windows, entries
        // 0 and 1 form the left column and 2 to 4 the right one.
        std::sort(windows.begin(), windows.end(), [](QMdiSubWindow* a, QMdiSubWindow* b) {
            return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
        });
        // Three checks together prove a gapless tiling: each window lies inside the area, no two
        // intersect, and their areas add up to the whole.
        long covered = 0;
        for (int i = 0; i < windows.size(); ++i) {
            const QRect g = windows[i]->geometry();
            EXPECT_TRUE(area.contains(g)) << i;
            covered += static_cast<long>(g.width()) * g.height();
            for (int j = i + 1; j < windows.size(); ++j)
                EXPECT_FALSE(g.intersects(windows[j]->geometry())) << i << " and " << j;
        }
        EXPECT_EQ(covered, static_cast<long>(area.width()) * area.height());
        EXPECT_EQ(windows.first(), top);
        if (count <= 3) {
            for (int i = 0; i < windows.size(); ++i) {
                EXPECT_EQ(windows[i]->x(), area.left()) << i;
                EXPECT_EQ(windows[i]->width(), area.width()) << i;
                // One pixel of slack takes up the division's remainder: a height of 400 shared by
                // three gives 133 each, and one band of 134 makes up the rest.
                EXPECT_NEAR(windows[i]->height(), area.height() / count, 1) << i;
            }
        } else {
            // Two columns of two and three bands.
            EXPECT_EQ(windows[0]->x(), windows[1]->x());
            EXPECT_EQ(windows[2]->x(), windows[4]->x());
            EXPECT_GT(windows[2]->x(), windows[0]->x());
            EXPECT_NEAR(windows[0]->width(), area.width() / 2, 1);
        }
    }
}

class SmallFrames : public Frame {
protected:
    // Gives the frame `size` (inside its border) and returns its client area.
    QRect ResizeFrame(QSize size) {
        frame_->resize(size);
        EXPECT_TRUE(WaitFor([&] { return frame_->size() == size; }));
        QCoreApplication::processEvents();  // the layout follows the resize
        return frame_->ClientArea->viewport()->rect();
    }
};

// A cascade steps one caption height down and right from the top-left corner
// with the top window last, so that every caption shows: the windows fill what
// the steps leave, growing beyond their designed size where there is room
// (two windows) and shrinking where there is not (eleven in the designed
// frame, five in a small one), all inside the client area.
TEST_F(SmallFrames, CascadeShowsEveryCaption) {
    struct Case {
        QSize frame;
        int count;
    };
    for (const Case c :
         {Case{QSize(700, 400), 2}, Case{QSize(500, 350), 5}, Case{QSize(700, 400), 11}}) {
        SCOPED_TRACE(std::to_string(c.count) + " windows");
        const QRect area = ResizeFrame(c.frame);
        while (SceneWindows().size() < c.count) frame_->New1Click();
        frame_->Tile1->trigger();
        QMdiSubWindow* top = frame_->ClientArea->activeSubWindow();
        frame_->Cascade1->trigger();

        const QList<QMdiSubWindow*> windows =
            frame_->ClientArea->subWindowList(QMdiArea::StackingOrder);
        ASSERT_EQ(windows.size(), c.count);
        EXPECT_EQ(windows.last(), top);
        const int step = windows.first()->contentsMargins().top();
        ASSERT_GT(step, 10);
        for (int i = 0; i < windows.size(); ++i) {
            EXPECT_EQ(windows[i]->pos(), area.topLeft() + QPoint(i * step, i * step)) << i;
            EXPECT_TRUE(area.contains(windows[i]->geometry())) << i;
        }
        EXPECT_EQ(windows.last()->geometry().bottomRight(), area.bottomRight());
        const auto* child = qobject_cast<TChild*>(windows.first()->widget());
        ASSERT_NE(child, nullptr);
        if (c.count == 2) {
            EXPECT_GT(child->width(), child->DesignedSize().width());
        }
        if (c.count == 5) {
            EXPECT_LT(child->height(), child->DesignedSize().height());
        }
    }
}

// New windows step one caption apart from the top-left corner and start again
// there after a while, also in a frame smaller than a scene window: no window
// opens on top of the one before it, and each caption lies inside the client.
TEST_F(SmallFrames, NewWindowsStepOneCaptionApart) {
    for (const QSize size : {QSize(716, 416), QSize(500, 350)}) {
        SCOPED_TRACE(size.width());
        for (QMdiSubWindow* window : SceneWindows()) window->close();
        RunDeferredDeletes();
        const QRect area = ResizeFrame(size);
        for (int i = 0; i < 10; ++i) frame_->New1->trigger();
        const QList<QMdiSubWindow*> windows =
            frame_->ClientArea->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 10);
        const int step = windows.first()->contentsMargins().top();
        EXPECT_EQ(windows.first()->pos(), area.topLeft());
        int restarts = 0;
        for (int i = 0; i < windows.size(); ++i) {
            const QRect window = windows[i]->geometry();
            const bool fits = window.width() <= area.width() && window.height() <= area.height();
            EXPECT_TRUE(fits ? area.contains(window)
                             : area.contains(window.topLeft() + QPoint(step, step)))
                << i << ": " << window.x() << ", " << window.y();
            if (i == 0) continue;
            const QPoint here = windows[i]->pos();
            if (here == area.topLeft())
                ++restarts;
            else
                EXPECT_EQ(here, windows[i - 1]->pos() + QPoint(step, step)) << i;
        }
        EXPECT_GE(restarts, 1);
        EXPECT_LE(restarts, 4);
    }
}

// The minimised windows' icons lie along the bottom after Tile and Cascade,
// and no other window covers them.
TEST_F(SmallFrames, TileAndCascadeLeaveTheIconsFree) {
    for (const QSize size : {QSize(716, 416), QSize(500, 350)}) {
        SCOPED_TRACE(size.width());
        const QRect area = ResizeFrame(size);
        while (SceneWindows().size() < 5) frame_->New1Click();
        const QList<QMdiSubWindow*> windows = SceneWindows();
        windows[1]->showMinimized();
        windows[3]->showMinimized();
        windows[3]->move(40, 40);  // dragged away from the bottom
        for (QAction* command : {frame_->Tile1, frame_->Cascade1}) {
            SCOPED_TRACE(command->text().toStdString());
            command->trigger();
            for (QMdiSubWindow* icon : {windows[1], windows[3]}) {
                EXPECT_TRUE(icon->isMinimized());
                EXPECT_EQ(icon->geometry().bottom(), area.bottom());
                for (QMdiSubWindow* window : windows)
                    if (!window->isMinimized()) {
                        EXPECT_FALSE(window->geometry().intersects(icon->geometry()));
                    }
            }
        }
        for (QMdiSubWindow* window : windows) window->showNormal();
    }
}

// Both of the desktop's keys close the active scene window, and only that
// one; the window beneath it comes forward.
TEST_F(Frame, CtrlF4AndCtrlWCloseTheActiveWindow) {
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    for (int i = 0; i < 3; ++i) frame_->New1Click();
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_W}) {
        SCOPED_TRACE(key);
        const QList<QMdiSubWindow*> stack =
            frame_->ClientArea->subWindowList(QMdiArea::StackingOrder);
        QPointer<QMdiSubWindow> active = frame_->ClientArea->activeSubWindow();
        ASSERT_EQ(active, stack.last());
        ASSERT_TRUE(WaitFor([&] {
            return QApplication::focusWidget() != nullptr &&
                   active->isAncestorOf(QApplication::focusWidget());
        }));
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        RunDeferredDeletes();
        EXPECT_TRUE(active.isNull());
        EXPECT_EQ(SceneWindows().size(), stack.size() - 1);
        EXPECT_EQ(frame_->ClientArea->activeSubWindow(), stack[stack.size() - 2]);
    }
}

TEST_F(Frame, ArrangeAllLinesUpOnlyTheMinimisedWindows) {
    for (int i = 0; i < 3; ++i) frame_->New1Click();
    const QList<QMdiSubWindow*> windows = SceneWindows();
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    // Scattered on purpose, so that the row found afterwards can only come from the command.
    windows[0]->move(300, 40);
    windows[2]->move(120, 90);
    windows[1]->move(50, 30);
    const QRect normal = windows[1]->geometry();

    frame_->ArrangeAll1->trigger();

    const QRect area = frame_->ClientArea->viewport()->rect();
    EXPECT_EQ(windows[1]->geometry(), normal);
    EXPECT_EQ(windows[0]->x(), 0);
    EXPECT_EQ(windows[0]->geometry().bottom(), area.bottom());
    // The second icon starts where the first ends, so the normal window between them in the list
    // takes up no slot.
    EXPECT_EQ(windows[2]->x(), windows[0]->width());
    EXPECT_EQ(windows[2]->y(), windows[0]->y());
}

TEST_F(Frame, ExitClosesTheFrameWithoutAQuestion) {
    MessageLog messages;
    for (int i = 0; i < 3; ++i) frame_->New1Click();
    frame_->Exit1->trigger();
    EXPECT_FALSE(frame_->isVisible());
    // A confirmation would show up here as a modal widget.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
