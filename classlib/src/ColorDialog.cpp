// The colour dialog component on the toolkit's modal colour chooser.
#include "classlib/ColorDialog.h"

#include <QColorDialog>
#include <QPointer>
#include <QWidget>
#include <utility>

using namespace cls;

namespace {

TColorDialog::TAnswer& installedAnswer() {
    static TColorDialog::TAnswer answer;
    return answer;
}

QColor toQColor(TColor Color) {
    const std::int32_t rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor fromQColor(const QColor& Color) {
    return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

}  // namespace

TColorDialog::TColorDialog(TComponent* Owner) : QObject(Owner) {}

TColorDialog::TAnswer TColorDialog::SetAnswer(TAnswer Answer) {
    return std::exchange(installedAnswer(), std::move(Answer));
}

bool TColorDialog::Execute() {
    // A copy: the answer may replace itself while it runs.
    if (const TAnswer answer = installedAnswer()) {
        const std::optional<TColor> chosen = answer(color_);
        if (!chosen) return false;
        color_ = *chosen;
        return true;
    }

    QWidget* owner = qobject_cast<QWidget*>(parent());
    // On the heap and watched: the owner's window may go while the nested loop
    // runs, and the dialog and this component with it.
    QPointer<QColorDialog> dialog =
        new QColorDialog(toQColor(color_), owner != nullptr ? owner->window() : nullptr);
    QPointer<TColorDialog> self(this);
    const int result = dialog->exec();
    if (dialog.isNull()) return false;
    const QColor chosen = dialog->selectedColor();
    delete dialog.data();
    if (self.isNull() || result != QDialog::Accepted) return false;
    color_ = fromQColor(chosen);
    return true;
}
