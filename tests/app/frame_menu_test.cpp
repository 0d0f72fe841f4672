// The MDI frame: its look, its menu and the six commands.
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <utility>

#include "app_fixture.h"

using namespace apptest;

namespace {

class Frame : public ProgramTest {};

TEST_F(Frame, LooksAsDesigned) {
    EXPECT_EQ(frame_->windowTitle(), "POLYVIEW");
    EXPECT_EQ(frame_->geometry().size(), QSize(716, 437));
    EXPECT_EQ(frame_->frameGeometry().topLeft(), QPoint(191, 246));
    EXPECT_EQ(frame_->font().family(), "MS Sans Serif");
    EXPECT_EQ(frame_->centralWidget(), frame_->ClientArea);
    EXPECT_EQ(frame_->menuBar(), frame_->MainMenu1);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    const QPixmap icon = QApplication::windowIcon().pixmap(32, 32);
    EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST_F(Frame, MenuHasTheCaptionsMnemonicsAndNoShortcuts) {
    const std::vector<std::pair<QString, std::vector<QString>>> expected = {
        {"&File", {"&New", "-", "E&xit"}},
        {"&Window", {"&Tile", "&Cascade", "&Arrange All"}},
        {"&Help", {"&About..."}}};
    const QList<QAction*> menus = frame_->MainMenu1->actions();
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

    delete frame_.data();
    for (const auto& window : windows) EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Frame, ClosingTheStartUpWindowThenNewWorksAsBefore) {
    Child = new TChild(qApp);  // owned by the application, in the frame
    QPointer<TChild> first(Child);
    ASSERT_EQ(SceneWindows().size(), 1);
    first->MDIWindow()->close();
    RunDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(SceneWindows().isEmpty());
    frame_->New1->trigger();
    EXPECT_EQ(SceneWindows().size(), 1);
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
    for (const int count : {2, 3, 5}) {
        SCOPED_TRACE(count);
        while (SceneWindows().size() < count) frame_->New1Click();
        QMdiSubWindow* top = frame_->ClientArea->activeSubWindow();
        frame_->Tile1->trigger();

        const QRect area = frame_->ClientArea->viewport()->rect();
        QList<QMdiSubWindow*> windows = SceneWindows();
        std::sort(windows.begin(), windows.end(), [](QMdiSubWindow* a, QMdiSubWindow* b) {
            return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
        });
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

// The client area of the designed frame is too small for eleven designed
// windows one caption apart: each keeps its designed size, the steps are one
// caption height, the cascade starts again at the top-left corner when the
// next step would leave the client area, and the top window ends the cascade.
// Two windows have room to spare and grow until the last reaches the corner.
TEST_F(Frame, CascadeKeepsDesignedSizesAndStepsByACaption) {
    for (const int count : {2, 11}) {
        SCOPED_TRACE(count);
        while (SceneWindows().size() < count) frame_->New1Click();
        frame_->Tile1->trigger();
        QMdiSubWindow* top = frame_->ClientArea->activeSubWindow();
        frame_->Cascade1->trigger();

        const QRect area = frame_->ClientArea->viewport()->rect();
        const QList<QMdiSubWindow*> windows =
            frame_->ClientArea->subWindowList(QMdiArea::StackingOrder);
        ASSERT_EQ(windows.size(), count);
        EXPECT_EQ(windows.last(), top);
        const int step = windows.first()->contentsMargins().top();
        ASSERT_GT(step, 10);
        EXPECT_EQ(windows.first()->pos(), area.topLeft());
        for (int i = 0; i < windows.size(); ++i) {
            const auto* child = qobject_cast<TChild*>(windows[i]->widget());
            ASSERT_NE(child, nullptr);
            EXPECT_TRUE(area.contains(windows[i]->geometry())) << i;
            EXPECT_GE(child->width(), child->DesignedSize().width()) << i;
            EXPECT_GE(child->height(), child->DesignedSize().height()) << i;
            if (i == 0) continue;
            const QPoint previous = windows[i - 1]->pos();
            const QPoint here = windows[i]->pos();
            EXPECT_TRUE(here == previous + QPoint(step, step) || here == area.topLeft()) << i;
        }
        if (count == 2) {
            EXPECT_EQ(windows.last()->geometry().bottomRight(), area.bottomRight());
        } else {
            EXPECT_GE(std::count_if(windows.begin(), windows.end(),
                                    [&](QMdiSubWindow* w) { return w->pos() == area.topLeft(); }),
                      2);
        }
    }
}

// New windows are staggered one caption apart inside the client area and
// start again at the top-left corner where the next one would stick out.
TEST_F(Frame, NewWindowsAreStaggeredInsideTheClientArea) {
    for (int i = 0; i < 10; ++i) frame_->New1->trigger();
    const QRect area = frame_->ClientArea->viewport()->rect();
    const QList<QMdiSubWindow*> windows =
        frame_->ClientArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 10);
    const int step = windows.first()->contentsMargins().top();
    EXPECT_EQ(windows.first()->pos(), area.topLeft());
    int restarts = 0;
    for (int i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(area.contains(windows[i]->geometry()))
            << i << ": " << windows[i]->x() << ", " << windows[i]->y();
        if (i == 0) continue;
        const QPoint here = windows[i]->pos();
        if (here == area.topLeft())
            ++restarts;
        else
            EXPECT_EQ(here, windows[i - 1]->pos() + QPoint(step, step)) << i;
    }
    EXPECT_GE(restarts, 1);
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
    windows[0]->move(300, 40);
    windows[2]->move(120, 90);
    windows[1]->move(50, 30);
    const QRect normal = windows[1]->geometry();

    frame_->ArrangeAll1->trigger();

    const QRect area = frame_->ClientArea->viewport()->rect();
    EXPECT_EQ(windows[1]->geometry(), normal);
    EXPECT_EQ(windows[0]->x(), 0);
    EXPECT_EQ(windows[0]->geometry().bottom(), area.bottom());
    EXPECT_EQ(windows[2]->x(), windows[0]->width());
    EXPECT_EQ(windows[2]->y(), windows[0]->y());
}

TEST_F(Frame, ExitClosesTheFrameWithoutAQuestion) {
    MessageLog messages;
    for (int i = 0; i < 3; ++i) frame_->New1Click();
    frame_->Exit1->trigger();
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
