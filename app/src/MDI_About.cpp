#include "MDI_About.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>

using namespace cls;

TAbout* About = nullptr;

// The OK button ends the box with accept(), whose result is OK.
static_assert(TAbout::mrOk == QDialog::Accepted);

TAbout::TAbout(TComponent* Owner) : QDialog(qobject_cast<QWidget*>(Owner)) {
    // The form's component name; its OK button is also called About.
    setObjectName("About");
    setupUi(this);
    // A dialog border: fixed size, a title bar with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // Shown where designed, not centred over the frame.
    move(366, 328);
    // The window colour of an unset form colour, not the frame's button face.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    Label1->adjustSize();
    Label2->adjustSize();
    About->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
}

void TAbout::reject() { done(mrCancel); }

void TAbout::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();  // no cancel button: Escape leaves the box open
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TAbout::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    // Queued: the window system's state change is still being delivered.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible() || !isMinimized()) return;
            showNormal();
            raise();
            activateWindow();
        },
        Qt::QueuedConnection);
}
