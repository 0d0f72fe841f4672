// A shape control: a plain rectangle filled with its brush colour, outlined by
// its pen (black, one pixel; at a device pixel ratio above 1 the ratio rounded,
// in device pixels, alike on every side). It paints every device pixel it
// covers, takes no keyboard focus and reports the mouse buttons pressed and
// released over it.
#pragma once

#include <QWidget>

#include "classlib/Controls.h"
#include "classlib/System.h"

class TShape : public QWidget {
    Q_OBJECT
    // The brush colour as a TColor (0x00BBGGRR or a system colour), so that
    // form descriptions can store it as a number.
    Q_PROPERTY(int BrushColor READ BrushColor WRITE SetBrushColor)

public:
    // The class library's names as the handlers spell them.
    using TObject = cls::TObject;
    using TColor = cls::TColor;
    using TMouseButton = cls::TMouseButton;
    using TShiftState = cls::TShiftState;

    explicit TShape(QWidget* Parent = nullptr);

    TColor BrushColor() const { return brushColor_; }
    // Takes the colour and shows it at once.
    void SetBrushColor(TColor Color);

signals:
    // Button is the one that went down or up; Shift the keys and the buttons
    // held afterwards; X, Y the pointer in the shape's client pixels.
    void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TColor brushColor_ = cls::clWhite;
};
