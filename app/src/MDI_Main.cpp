// The frame's menu commands.
#include "MDI_Main.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include "MDI_About.h"
#include "MDI_Child.h"
#include "classlib/Handlers.h"
#include "mdi_arrange.h"

using namespace cls;

TMain_Form* Main_Form = nullptr;

TMain_Form::TMain_Form(TComponent* Owner) : QMainWindow(qobject_cast<QWidget*>(Owner)) {
    setupUi(this);
    // Closing the active scene window brings forward the one beneath it, as
    // the desktop's MDI client does, not the next in creation order.
    ClientArea->setActivationOrder(QMdiArea::StackingOrder);
    // The form description's place: the outer window's top-left corner on the
    // screen (the generated set-up applies only the size to a top-level form).
    move(191, 246);
    designedOuterSize_ = size();
    // The menu commands are bound here rather than in the form description:
    // each runs through Guarded, so that an exception escaping one is shown
    // before it could unwind the menu's code.
    connect(Tile1, &QAction::triggered, this, Guarded([this] { Tile1Click(); }));
    connect(Cascade1, &QAction::triggered, this, Guarded([this] { Cascade1Click(); }));
    connect(ArrangeAll1, &QAction::triggered, this, Guarded([this] { ArrangeAll1Click(); }));
    connect(New1, &QAction::triggered, this, Guarded([this] { New1Click(); }));
    connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
    connect(About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
}

bool TMain_Form::event(QEvent* Event) {
    const bool handled = QMainWindow::event(Event);
    const QEvent::Type type = Event->type();
    if (!outerSizeApplied_ && windowHandle() != nullptr &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull()) {
            outerSizeApplied_ = true;
            resize(designedOuterSize_.shrunkBy(frame));
        }
    }
    return handled;
}

void TMain_Form::Tile1Click(TObject*) { TileSubWindowsHorizontally(*ClientArea); }

void TMain_Form::Cascade1Click(TObject*) {
    CascadeSubWindows(*ClientArea, [](const QMdiSubWindow& Window) {
        const auto* child = qobject_cast<const TChild*>(Window.widget());
        return child != nullptr ? child->DesignedSize().grownBy(Window.contentsMargins())
                                : Window.size();
    });
}

void TMain_Form::ArrangeAll1Click(TObject*) { ArrangeMinimizedSubWindows(*ClientArea); }

void TMain_Form::New1Click(TObject*) {
    // Shown at once in the client area and owned by the frame; it frees itself
    // when closed.
    new TChild(this);
}

void TMain_Form::Exit1Click(TObject*) { close(); }

void TMain_Form::About1Click(TObject*) { ::About->exec(); }
