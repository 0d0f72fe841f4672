// The scene window's construction, placement in the MDI frame and closing.
#include "MDI_Child.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "classlib/Exceptions.h"
#include "classlib/Handlers.h"
#include "earth_texture.h"
#include "mdi_child_window.h"
#include "texture_ahead.h"

using namespace cls;

TChild* Child = nullptr;

namespace {

// Width of the control pane beside the splitter, as designed.
constexpr int kControlPaneWidth = 289;

QMdiArea* mdiClientOf(QObject* Form) {
    auto* frame = qobject_cast<QMainWindow*>(Form);
    return frame != nullptr ? qobject_cast<QMdiArea*>(frame->centralWidget()) : nullptr;
}

// The MDI client a new scene window goes into: its owner's when the owner is
// an MDI frame, else that of the application's MDI frame.
QMdiArea* mdiClientFor(TComponent* Owner) {
    for (QObject* o = Owner; o != nullptr; o = o->parent())
        if (QMdiArea* client = mdiClientOf(o)) return client;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QMdiArea* client = mdiClientOf(top)) return client;
    throw Exception("Cannot create the scene window: there is no MDI frame to hold it");
}

}  // namespace

TChild::TChild(TComponent* Owner) : QWidget(nullptr) {
    // Without a frame to hold it the form cannot be shown: fail before building it.
    QMdiArea* client = mdiClientFor(Owner);
    // The angles and the drag flag already hold their initial values (0, 0,
    // false): the panel's window, and with it the set-up, may come into being
    // as soon as the form is shown below.
    setupUi(this);
    textureAhead_ =
        std::make_unique<scene_texture::TextureAhead>(*RenderPort1, kEarthTextureFile, true);
    earthTexture_ = std::make_unique<scene_texture::WindowTexture>(*RenderPort1);
    Splitter1->setSizes(
        {kControlPaneWidth, width() - kControlPaneWidth - Splitter1->handleWidth()});
    // The form description gives the bitmap font no colour; it plays no part in
    // drawing but is part of the stored setting.
    RenderPort1->Font2D_Type()->SetColor(clFuchsia);

    RenderPort1->OnPreInit = [this](TObject* Sender) { RenderPort1PreInit(Sender); };
    RenderPort1->OnInit = [this](TObject* Sender) { RenderPort1Init(Sender); };
    RenderPort1->OnResize = [this](TObject* Sender) { RenderPort1Resize(Sender); };
    RenderPort1->OnPaint = [this](TObject* Sender) { RenderPort1Paint(Sender); };
    RenderPort1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift,
                                      int X,
                                      int Y) { RenderPort1MouseDown(Sender, Button, Shift, X, Y); };
    RenderPort1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        RenderPort1MouseMove(Sender, Shift, X, Y);
    };
    RenderPort1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                    int Y) { RenderPort1MouseUp(Sender, Button, Shift, X, Y); };

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(Timer1); }));

    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->setObjectName("ColorDialog1");
    ColorDialog1->SetCtl3D(true);

    showInMDIFrame(*client);
}

TChild::~TChild() {
    // Destroyed directly (by the application at the end, or by a test) rather
    // than with its MDI window: the empty window must not stay behind.
    // Only the plain object pointer is used here: when the window is what
    // deletes this form, it is already half destroyed.
    if (!frameGoing_ && !frameObject_.isNull()) frameObject_->deleteLater();
}

void TChild::showInMDIFrame(QMdiArea& Client) {
    // The client area keeps its designed size; the MDI window adds its title
    // bar and border around it.
    designedSize_ = size();
    frame_ = Client.addSubWindow(this);
    frameObject_ = frame_.data();
    frame_->resize(designedSize_.grownBy(frame_->contentsMargins()));
    // The form leaves its place to the window system (poDefault).
    frame_->move(DefaultPlaceInClient(Client, *frame_));
    BindCloseKeys(*frame_);
    // The window's frame announces its end before it deletes this form.
    connect(frame_, &QObject::destroyed, this, [this] { frameGoing_ = true; });
    frame_->show();
}

void TChild::setTimer1Enabled(bool Enabled) {
    if (!Enabled)
        Timer1->stop();
    else if (!Timer1->isActive())  // starting it again would restart the interval
        Timer1->start();
}

void TChild::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TChild::closeEvent(QCloseEvent* Event) {
    // An MDI child that nobody tells otherwise is only minimised.
    TCloseAction action = caMinimize;
    FormClose(this, action);
    switch (action) {
        case caFree:
            Event->accept();
            if (frame_) {
                // Deleted once the close has been handled, together with this form.
                frame_->setAttribute(Qt::WA_DeleteOnClose);
                frame_->deleteLater();
            }
            break;
        case caHide:
            Event->accept();
            if (frame_) frame_->hide();
            break;
        case caMinimize:
            Event->ignore();
            if (frame_) frame_->showMinimized();
            break;
        case caNone: Event->ignore(); break;
    }
}
