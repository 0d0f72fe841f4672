// The MDI frame: its look, its menu and the six commands.
#include <QMenu>
#include <QMenuBar>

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

TEST_F(Frame, TileLaysTheWindowsSideBySide) {
    for (int i = 0; i < 3; ++i) frame_->New1Click();
    frame_->Tile1->trigger();
    const QRect area = frame_->ClientArea->viewport()->rect();
    const QList<QMdiSubWindow*> windows = SceneWindows();
    long covered = 0;
    for (int i = 0; i < windows.size(); ++i) {
        const QRect g = windows[i]->geometry();
        EXPECT_TRUE(area.contains(g)) << i;
        covered += static_cast<long>(g.width()) * g.height();
        for (int j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(g.intersects(windows[j]->geometry())) << i << " and " << j;
    }
    EXPECT_GT(covered, static_cast<long>(area.width()) * area.height() * 9 / 10);
}

TEST_F(Frame, CascadeStaggersTheWindows) {
    for (int i = 0; i < 3; ++i) frame_->New1Click();
    frame_->Tile1->trigger();
    frame_->Cascade1->trigger();
    const QList<QMdiSubWindow*> windows = SceneWindows();
    for (int i = 1; i < windows.size(); ++i) {
        EXPECT_GT(windows[i]->x(), windows[i - 1]->x());
        EXPECT_GT(windows[i]->y(), windows[i - 1]->y());
        EXPECT_TRUE(windows[i]->geometry().intersects(windows[i - 1]->geometry()));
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
