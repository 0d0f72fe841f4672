// The colour dialog component: its own current colour, black at first; the
// dialog opens on it; confirming takes the chosen colour, cancelling keeps it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <optional>
#include <vector>

#include "classlib/ColorDialog.h"

using namespace cls;

namespace {

// Answers every Execute while it lives.
class Answers {
public:
    Answers() {
        previous_ = TColorDialog::SetAnswer([this](TColor initial) -> std::optional<TColor> {
            opened.push_back(initial);
            return next;
        });
    }
    ~Answers() { TColorDialog::SetAnswer(previous_); }
    std::optional<TColor> next;
    std::vector<TColor> opened;

private:
    TColorDialog::TAnswer previous_;
};

TEST(ColorDialog, StartsFromItsOwnLastColour) {
    Answers answers;
    TColorDialog dialog(nullptr);
    EXPECT_EQ(dialog.Color(), clBlack);
    EXPECT_TRUE(dialog.Ctl3D());

    answers.next = clRed;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), clRed);

    answers.next = std::nullopt;  // cancel
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), clRed);

    answers.next = clTeal;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(answers.opened, (std::vector<TColor>{clBlack, clRed, clRed}));
    EXPECT_EQ(dialog.Color(), clTeal);
}

TEST(ColorDialog, EachDialogKeepsItsOwnColour) {
    Answers answers;
    TColorDialog one(nullptr), two(nullptr);
    answers.next = clLime;
    ASSERT_TRUE(one.Execute());
    ASSERT_TRUE(two.Execute());  // opens on its own black, not on one's lime
    EXPECT_EQ(answers.opened, (std::vector<TColor>{clBlack, clBlack}));
}

// The real modal dialog, driven from inside its own loop.
void AnswerRealDialog(bool confirm, QColor choose, QColor* openedWith) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *openedWith = dialog->currentColor();
        dialog->setCurrentColor(choose);
        if (confirm)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST(ColorDialog, RealDialogOpensOnTheColourAndReturnsTheChoice) {
    TColorDialog dialog(nullptr);
    QColor opened;
    AnswerRealDialog(true, QColor(0x12, 0x34, 0x56), &opened);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(opened, QColor(Qt::black));
    EXPECT_EQ(dialog.Color(), static_cast<TColor>(0x563412));

    AnswerRealDialog(false, QColor(Qt::white), &opened);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(opened, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(dialog.Color(), static_cast<TColor>(0x563412));
}

}  // namespace
