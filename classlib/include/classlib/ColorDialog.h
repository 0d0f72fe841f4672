// The colour dialog component: a modal colour chooser that remembers its own
// current colour. Execute opens it on that colour (black until something has
// been chosen) and, when the user confirms, takes the chosen colour.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "classlib/System.h"

namespace cls {

class TColorDialog : public QObject {
    Q_OBJECT

public:
    explicit TColorDialog(TComponent* Owner);

    // The dialog's current colour, 0x00BBGGRR.
    TColor Color() const { return color_; }
    void SetColor(TColor Color) { color_ = Color; }
    // A look setting that form descriptions carry; the toolkit's dialog has
    // one look only.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool Value) { ctl3D_ = Value; }

    // Shows the dialog modally, starting from Color(). True when the user
    // confirmed; Color() is then the chosen colour. False leaves it unchanged.
    bool Execute();

    // Answers Execute in place of the user, without showing a window: it is
    // given the colour the dialog would open with and returns the chosen
    // colour, or nothing for a cancel. An empty answer restores the dialog.
    // Returns the answer that was installed before.
    using TAnswer = std::function<std::optional<TColor>(TColor Initial)>;
    static TAnswer SetAnswer(TAnswer Answer);

private:
    TColor color_ = clBlack;
    bool ctl3D_ = true;
};

}  // namespace cls
