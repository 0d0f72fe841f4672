// TAbout, the modal About box. It names the program and its version; its OK
// button (the default button, so Enter presses it) closes it with OK, its
// close box with Cancel; Escape does not close it, as it has no cancel button.
// One instance is shown again on each About command.
#pragma once

#include <QDialog>

#include "classlib/System.h"
#include "ui_MDI_About.h"

class QEvent;
class QKeyEvent;

class TAbout : public QDialog, public Ui::AboutForm {
    Q_OBJECT

public:
    // Modal results of the box.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    // `Owner` is the application object; the box starts hidden.
    explicit TAbout(cls::TComponent* Owner);

    // The close box gives Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    // Window managers iconify dialogs whatever their hints say; a minimised
    // box would leave the blocked frame with nothing to answer, so it is
    // restored at once.
    void changeEvent(QEvent* Event) override;
};

// The About box created at start-up.
extern TAbout* About;
