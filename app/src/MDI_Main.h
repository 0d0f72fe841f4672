// TMain_Form, the MDI frame "POLYVIEW": every scene window lives in its
// client area; its menu opens scene windows, arranges them, shows the About
// box and ends the program. Its look and its menu are fixed by its form
// description (MDI_Main.ui); the constructor binds the menu commands to the
// handlers.
#pragma once

#include <QMainWindow>
#include <QSize>

#include "classlib/System.h"
#include "ui_MDI_Main.h"

class TMain_Form : public QMainWindow, public Ui::Main_Form {
    Q_OBJECT

public:
    // The class library's names as the handlers spell them (and the form's
    // connections name them).
    using TObject = cls::TObject;
    using TComponent = cls::TComponent;

    // `Owner` is the application object; the frame is a top-level window.
    explicit TMain_Form(TComponent* Owner);

public slots:
    // Menu commands; each ignores its sender.
    void Tile1Click(TObject* Sender = nullptr);
    void Cascade1Click(TObject* Sender = nullptr);
    void ArrangeAll1Click(TObject* Sender = nullptr);
    void New1Click(TObject* Sender = nullptr);
    void Exit1Click(TObject* Sender = nullptr);
    void About1Click(TObject* Sender = nullptr);

protected:
    bool event(QEvent* Event) override;

private:
    // The designed size is the outer size, border and title bar included; it
    // is applied once the window system has told the frame's margins.
    QSize designedOuterSize_;
    bool outerSizeApplied_ = false;
};

// The frame created at start-up.
extern TMain_Form* Main_Form;
