// The scene window's form: controls, initial states, panel settings, fields,
// tab order, closing and independence of windows.
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTimer>

#include "classlib/Exceptions.h"
#include "renderport_test_peer.h"
#include "scene_fixture.h"

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/Xlib.h>

using namespace cls;

using namespace scenetest;

using Peer = TRenderPortTestPeer;

namespace {

// Builds real scene windows in the fixture's MDI frame and compares their controls, stored
// settings, fields and OpenGL state with literal values. A test takes a window from NewWindow,
// which waits for a context and a first frame, or from NewStillWindow where a running animation
// would disturb the result. OpenGL state is read through WithContext, which holds the panel's
// context current around the query. The start-up test at the end stands apart from the fixture,
// because the fixture shows its frame before a window can be made.
class SceneForm : public SceneTest {};

// One expected check box: name is the Qt object name it is looked up by, and place is in its
// parent's coordinates.
struct CheckBoxCase {
    const char* name;
    const char* caption;
    QRect place;
    bool checked;
};

TEST_F(SceneForm, CheckBoxesStartWithTheirCaptionsPlacesAndStates) {
    TChild* window = NewWindow();
    const CheckBoxCase cases[] = {
        {"Texture", "Texture", {8, 16, 97, 17}, false},
        {"Lighting", "Lighting", {8, 40, 97, 25}, true},
        {"Antialiasing", "Antialiasing", {8, 64, 97, 25}, true},
        {"Smooth", "Smooth Shading", {8, 88, 97, 25}, false},
        {"Animate", "Animate", {8, 112, 97, 25}, true},
        {"Link", "Gang", {48, 8, 129, 17}, false},
    };
    for (const CheckBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup goes through nested children and needs both the object name and the type to
        // match, so a renamed box gives null and the assertion stops the test before it is
        // dereferenced.
        auto* box = window->findChild<TCheckBox*>(c.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), c.caption);
        EXPECT_EQ(box->geometry(), c.place);
        EXPECT_EQ(box->Checked(), c.checked);
        EXPECT_EQ(box->State(), c.checked ? cbChecked : cbUnchecked);
        // Texture's box is the texture's business (no earth.bmp here).
        if (c.name != std::string("Texture")) {
            EXPECT_TRUE(box->isEnabled());
        }
        // Wrapping the literal in std::string compares characters; two bare const char pointers
        // would compare addresses. The Gang box is left out because it does not sit in the options
        // group.
        if (c.name != std::string("Link")) {
            EXPECT_EQ(box->parentWidget(), window->GroupBox1);
        }
    }
}

TEST_F(SceneForm, RenderButtonsAreSiblingsOfTheRenderFrameWithSolidChecked) {
    TChild* window = NewWindow();
    EXPECT_EQ(window->RadioGroup1->title(), "Render");
    EXPECT_EQ(window->RadioGroup1->geometry(), QRect(8, 18, 113, 143));
    EXPECT_EQ(window->GroupBox1->title(), "Options");
    EXPECT_EQ(window->GroupBox1->geometry(), QRect(136, 18, 113, 143));
    const struct {
        TRadioButton* button;
        const char* caption;
        int top;
        bool checked;
    } cases[] = {{window->Verticies, "Verticies", 34, false},
                 {window->Wireframe, "Wireframe", 62, false},
                 {window->Solid, "Solid", 90, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->geometry(), QRect(16, c.top, 89, 25));
        EXPECT_EQ(c.button->Checked(), c.checked);
        // The parent is the page, not RadioGroup1, so the tops 34, 62 and 90 count from the page's
        // upper edge.
        EXPECT_EQ(c.button->parentWidget(), window->Mode);
    }
}

TEST_F(SceneForm, ColourShapesAndLabels) {
    TChild* window = NewWindow();
    EXPECT_EQ(window->BackgroundColor->BrushColor(), clBlack);
    EXPECT_EQ(window->LightColor->BrushColor(), clSilver);
    EXPECT_EQ(window->ObjectColor->BrushColor(), clAqua);
    EXPECT_EQ(window->BackgroundColor->geometry(), QRect(124, 38, 81, 25));
    EXPECT_EQ(window->LightColor->geometry(), QRect(124, 66, 81, 25));
    EXPECT_EQ(window->ObjectColor->geometry(), QRect(124, 94, 81, 25));
    const std::pair<QLabel*, const char*> labels[] = {
        {window->StaticText1, "Background"}, {window->StaticText2, "Light"},
        {window->StaticText3, "Object"},     {window->StaticText4, "X"},
        {window->StaticText5, "Y"},          {window->StaticText6, "Z"}};
    for (const auto& [label, caption] : labels) EXPECT_EQ(label->text(), caption);
}

TEST_F(SceneForm, ScaleBarsRunFromOneToHundredAtFifty) {
    TChild* window = NewWindow();
    // The bars are stacked 40 pixels apart, so the expected tops run 48, 88, 128 in the order X,
    // Y, Z.
    int top = 48;
    for (TTrackBar* bar : {window->RotX, window->RotY, window->RotZ}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(bar->minimum(), 1);
        EXPECT_EQ(bar->maximum(), 100);
        // Position 50 goes with a scale of 1.0: the set-up test below expects ScaleX, ScaleY and
        // ScaleZ to be 1 in a new window.
        EXPECT_EQ(bar->Position(), 50);
        EXPECT_EQ(bar->tickInterval(), 1);
        EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(bar->geometry(), QRect(40, top, 209, 25));
        EXPECT_EQ(bar->parentWidget(), window->TabSheet3);
        top += 40;
    }
}

TEST_F(SceneForm, PageControlHasThreePagesWithModeFirst) {
    TChild* window = NewWindow();
    ASSERT_EQ(window->Control->count(), 3);
    EXPECT_EQ(window->Control->tabText(0), "Mode");
    EXPECT_EQ(window->Control->tabText(1), "Colors");
    EXPECT_EQ(window->Control->tabText(2), "Scale");
    EXPECT_EQ(window->Control->widget(2), window->TabSheet3);
    EXPECT_EQ(window->Control->currentWidget(), window->Mode);
    EXPECT_EQ(window->Control->geometry(), QRect(8, 16, 265, 209));
    // QFont::family gives the requested name, not the font that was matched, so this holds on a
    // machine without that font.
    EXPECT_EQ(window->Control->font().family(), "MS Sans Serif");
}

TEST_F(SceneForm, CaptionFontAndLayout) {
    TChild* window = NewWindow();
    EXPECT_EQ(window->windowTitle(), "Child");
    EXPECT_EQ(window->MDIWindow()->windowTitle(), "Child");
    EXPECT_EQ(window->font().family(), "Arial");
    EXPECT_TRUE(window->font().bold());
    // Control pane, 9-pixel splitter, then the panel filling the rest.
    EXPECT_EQ(window->Splitter1->handleWidth(), 9);
    EXPECT_EQ(window->Splitter1->widget(0), window->ScrollBox1);
    EXPECT_EQ(window->Splitter1->widget(1), window->RenderPort1);
    EXPECT_EQ(window->ScrollBox1->width(), 289);
    // The pane's 289 pixels plus the splitter's 9 put the panel's left edge at 298; the next check
    // gives it the rest of the window's width.
    EXPECT_EQ(window->RenderPort1->x(), 298);
    EXPECT_EQ(window->RenderPort1->width(), window->width() - 298);
}

TEST_F(SceneForm, PanelHoldsItsStoredSettings) {
    TChild* window = NewWindow();
    TRenderPort& panel = *window->RenderPort1;
    const auto flags = TRenderPort::TPFDFlagSet{TRenderPort::f_PFD_DRAW_TO_WINDOW,
                                                TRenderPort::f_PFD_SUPPORT_OPENGL,
                                                TRenderPort::f_PFD_DOUBLEBUFFER};
    EXPECT_EQ(panel.PFDFlags(), flags);
    EXPECT_TRUE(Peer::DoubleBuffer(panel));
    EXPECT_TRUE(panel.Font3D_Enabled());
    EXPECT_EQ(panel.Font3D_Type()->Name(), "Brush Script MT");
    EXPECT_EQ(panel.Font3D_Type()->Height(), -9);
    EXPECT_EQ(panel.Font3D_Type()->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(panel.Font3D_Type()->Charset(), 0);
    EXPECT_FLOAT_EQ(panel.Font3D_Extrustion(), 0.1f);
    EXPECT_TRUE(panel.Font2D_Enabled());
    EXPECT_EQ(panel.Font2D_Type()->Name(), "Bodoni Bd BT");
    EXPECT_EQ(panel.Font2D_Type()->Height(), -13);
    EXPECT_EQ(panel.Font2D_Type()->Style(), TFontStyles{});
    // This is the stored font colour, not what appears on screen: the drawing tests find the
    // raster text in the object colour, aqua.
    EXPECT_EQ(panel.Font2D_Type()->Color(), clFuchsia);
    // Both fonts were built before the set-up ran.
    EXPECT_NE(Peer::Font3D(panel), nullptr);
    EXPECT_NE(Peer::Font2D(panel), nullptr);
}

TEST_F(SceneForm, SetUpFillsTheFieldsAndStartsTheAnimation) {
    TChild* window = NewWindow();
    const float black[4] = {0, 0, 0, 1};
    const float aqua[4] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(window->BackgroundRGBA[i], black[i]);
        EXPECT_FLOAT_EQ(window->ObjectRGBA[i], aqua[i]);
    }
    EXPECT_FLOAT_EQ(window->ScaleX, 1.0f);
    EXPECT_FLOAT_EQ(window->ScaleY, 1.0f);
    EXPECT_FLOAT_EQ(window->ScaleZ, 1.0f);
    // AngleY is not checked here, because the animation is running in this window and may already
    // have advanced it.
    EXPECT_FLOAT_EQ(window->AngleX, 0.0f);
    EXPECT_FALSE(window->MouseDragging);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 100);
    EXPECT_EQ(window->ColorDialog1->Color(), clBlack);
}

TEST_F(SceneForm, SetUpPutsTheContextIntoTheDrawingState) {
    TChild* window = NewWindow();
    // The initial width differs from what the Antialiasing box sets later: unchecking and checking
    // it again gives 1.25, as the drawing tests expect.
    EXPECT_FLOAT_EQ(GetFloat(*window, GL_LINE_WIDTH), 1.5f);
    EXPECT_EQ(GetInteger(*window, GL_POLYGON_MODE), GL_FILL);
    EXPECT_EQ(GetInteger(*window, GL_SHADE_MODEL), GL_FLAT);
    EXPECT_EQ(GetInteger(*window, GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(GetInteger(*window, GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GetInteger(*window, GL_LINE_SMOOTH_HINT), GL_NICEST);
    EXPECT_EQ(GetInteger(*window, GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    EXPECT_EQ(GetInteger(*window, GL_DRAW_BUFFER), GL_BACK);
    for (GLenum on :
         {GL_LINE_SMOOTH, GL_BLEND, GL_NORMALIZE, GL_LIGHT0, GL_LIGHTING, GL_DEPTH_TEST})
        EXPECT_TRUE(IsEnabled(*window, on)) << on;
    // Matches the Texture box, which starts unchecked.
    EXPECT_FALSE(IsEnabled(*window, GL_TEXTURE_2D));
    EXPECT_EQ(GetInteger(*window, GL_LIGHT_MODEL_TWO_SIDE), GL_TRUE);

    // Reads one parameter of light 0. The values come back in a vector by value, so they remain
    // usable after WithContext has released the context.
    const auto light = [window](GLenum which) {
        return WithContext(*window, [which] {
            std::vector<GLfloat> value(4);
            glGetLightfv(GL_LIGHT0, which, value.data());
            return value;
        });
    };
    // The light colour's channel value 192 scaled to 0..1, about 0.753. The vectors are compared
    // exactly, so the expected value has to be computed in float as well.
    const float silver = 192.0f / 255.0f;
    // Ambient follows the light colour shape, which starts silver; the diffuse and specular values
    // below do not depend on it.
    EXPECT_EQ(light(GL_AMBIENT), (std::vector<GLfloat>{silver, silver, silver, 1.0f}));
    EXPECT_EQ(light(GL_DIFFUSE), (std::vector<GLfloat>{0.8f, 0.8f, 0.8f, 1.0f}));
    EXPECT_EQ(light(GL_SPECULAR), (std::vector<GLfloat>{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(SceneForm, ProjectionFollowsThePanelSize) {
    TChild* window = NewStillWindow();
    window->MDIWindow()->resize(700, 400);
    // The panel starts 242 pixels high, so a height above 300 shows that the resize has reached
    // it. Reading the viewport earlier could return the old size.
    ASSERT_TRUE(WaitFor([window] { return window->RenderPort1->height() > 300; }));
    const std::vector<GLint> viewport = WithContext(*window, [] {
        std::vector<GLint> v(4);
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    });
    // The viewport is in device pixels, which differ from the widget's width and height when the
    // device pixel ratio is not 1.
    EXPECT_EQ(viewport, (std::vector<GLint>{0, 0, window->RenderPort1->DeviceWidth(),
                                            window->RenderPort1->DeviceHeight()}));
    // 45 degrees vertically: the projection's [1][1] element is cot(22.5 degrees).
    const GLfloat m11 = WithContext(*window, [] {
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // OpenGL stores matrices by column, so row 1 of column 1 is element 1 * 4 + 1 = 5. It
        // depends on the vertical angle alone, about 2.414 here; the aspect ratio goes into
        // element 0.
        return m[5];
    });
    EXPECT_NEAR(m11, 1.0 / std::tan(22.5 * M_PI / 180.0), 1e-5);
}

TEST_F(SceneForm, TabOrderFollowsTheForm) {
    TChild* window = NewWindow();
    const std::vector<QWidget*> order = {
        window->RenderPort1, window->ScrollBox1, window->Verticies,    window->Wireframe,
        window->Solid,       window->Lighting,   window->Antialiasing, window->Smooth,
        window->Animate,     window->Texture,    window->RotX,         window->RotY,
        window->RotZ,        window->Link};
    // The focus chain visits them in this order.
    std::vector<QWidget*> seen;
    QWidget* w = window->RenderPort1;
    // The focus chain is a ring, so the step limit ends the walk if an expected widget is missing.
    // Widgets outside the list are passed over, and one met again is not added twice.
    for (int steps = 0; steps < 200 && seen.size() < order.size();
         ++steps, w = w->nextInFocusChain())
        if (std::find(order.begin(), order.end(), w) != order.end() &&
            std::find(seen.begin(), seen.end(), w) == seen.end())
            seen.push_back(w);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(window->BackgroundColor->focusPolicy(), Qt::NoFocus);
}

TEST_F(SceneForm, ClosingFreesTheWindowWithItsContextAndTimer) {
    TChild* first = NewWindow();
    TChild* second = NewWindow();
    // Taken once both windows have their contexts, since NewWindow waits for them; the later check
    // is for a drop of exactly one.
    const std::size_t contexts = platform::LiveRenderContextCount();
    // These pointers turn null when their objects are destroyed, which lets the test ask about
    // them after the raw pointer has become invalid.
    QPointer<TChild> closing(first);
    QPointer<QTimer> timer(first->Timer1);
    ASSERT_EQ(client_->subWindowList().size(), 2);

    first->MDIWindow()->close();
    // Objects released with deleteLater survive until their deferred deletes are handled, so the
    // checks must come after this call.
    RunDeferredDeletes();

    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(timer.isNull());
    EXPECT_EQ(client_->subWindowList().size(), 1);
    EXPECT_EQ(platform::LiveRenderContextCount(), contexts - 1);
    // The other window carries on.
    const float angle = second->AngleY;
    // The surviving window's timer must still be turning its scene, so its angle has to grow past
    // the value just read.
    EXPECT_TRUE(WaitFor([&] { return second->AngleY > angle; }));
}

TEST_F(SceneForm, DestroyingTheFormTakesItsMdiWindowAlong) {
    TChild* window = NewWindow();
    // Has to be fetched before the form is deleted. This is the opposite direction to the closing
    // test: here the form goes first and its MDI window must follow.
    QPointer<QMdiSubWindow> frame(window->MDIWindow());
    delete window;
    RunDeferredDeletes();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(client_->subWindowList().isEmpty());
}

TEST_F(SceneForm, CreationWithoutAnMdiFrameRaises) {
    // Leaves no frame for the form to use. frame_ becomes null, so TearDown's delete does nothing,
    // but client_ went with the frame and must not be used afterwards.
    delete frame_.data();
    RunDeferredDeletes();
    EXPECT_THROW(new TChild(nullptr), Exception);
}

TEST_F(SceneForm, WindowsAreIndependent) {
    MessageLog messages;
    // Must exist before the first click on a colour shape, so that the dialog is answered instead
    // of waiting for a user.
    ColourAnswers colours;
    TChild* one = NewStillWindow();
    TChild* two = NewStillWindow();
    EXPECT_NE(Peer::RenderContext(*one->RenderPort1), Peer::RenderContext(*two->RenderPort1));
    EXPECT_NE(one->ColorDialog1, two->ColorDialog1);

    // The shapes are on the Colors page, which is not the one a new window shows, so it is brought
    // forward before the click.
    one->Control->setCurrentWidget(one->Colors);
    colours.next = clRed;
    QTest::mouseClick(one->BackgroundColor, Qt::LeftButton);
    EXPECT_EQ(one->BackgroundColor->BrushColor(), clRed);
    EXPECT_FLOAT_EQ(one->BackgroundRGBA[0], 1.0f);
    EXPECT_FLOAT_EQ(two->BackgroundRGBA[0], 0.0f);
    EXPECT_EQ(two->BackgroundColor->BrushColor(), clBlack);

    // The other window's dialog still opens on black, its own last colour.
    two->Control->setCurrentWidget(two->Colors);
    colours.next = clLime;
    QTest::mouseClick(two->ObjectColor, Qt::LeftButton);
    ASSERT_EQ(colours.opened.size(), 2u);
    EXPECT_EQ(colours.opened[0], clBlack);
    // The clicked shape is aqua and the first window last chose red, so a dialog taking its colour
    // from either would not open on black.
    EXPECT_EQ(colours.opened[1], clBlack);

    // Dragging one turns only that one.
    two->AngleY = 0;
    // Calls the handlers directly, without mouse events: a left-button drag from x = 10 to x = 60
    // at constant y. The second window's animation is stopped, so a change in its angle could come
    // only from this drag.
    one->RenderPort1MouseDown(nullptr, TMouseButton::mbLeft, 0, 10, 10);
    one->RenderPort1MouseMove(nullptr, 0, 60, 10);
    EXPECT_FLOAT_EQ(two->AngleY, 0.0f);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace

namespace {

// As at start-up: the scene window is made while its frame is not yet shown.
// Its panel's drawing surface must still get the panel's full size.
TEST(SceneStartUp, WindowMadeBeforeTheFrameIsShownDrawsAtItsFullSize) {
    // The frame lives on the stack and owns the MDI area and the scene window, so leaving the test
    // destroys them all.
    QMainWindow frame;
    frame.setCentralWidget(new QMdiArea);
    frame.setGeometry(40, 40, 900, 600);
    auto* window = new TChild(&frame);
    window->Animate->SetChecked(false);
    // Installed before the frame is shown, so that the first frame is counted. Being declared
    // after the frame, it is destroyed first and puts the paint callback back while the panel
    // still exists.
    FrameCounter counter(*window);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The surface takes the panel's size at the latest in the first frame.
    ASSERT_TRUE(WaitFor([&] {
        // A context alone is not enough, because the surface may not have its final size until a
        // frame has been drawn.
        return Peer::RenderContext(*window->RenderPort1) != nullptr && counter.frames > 0;
    }));
    TRenderPort& panel = *window->RenderPort1;
    EXPECT_EQ(panel.Width(), 278);
    EXPECT_EQ(panel.Height(), 242);

    // Where the panel paints the frames itself, the size of the shown frame is checked and the
    // test ends; otherwise the X window tree is examined below.
    if (platform::HostPaintsFrames()) {
        // The frame the panel paints covers it, in device pixels.
        panel.Repaint();
        platform::FrameView shown;
        ASSERT_TRUE(platform::ShownFrame(panel.Handle(), &shown));
        EXPECT_EQ(shown.width, panel.DeviceWidth());
        EXPECT_EQ(shown.height, panel.DeviceHeight());
        return;
    }
    // The surface is the one child window of the panel's window.
    auto* display = static_cast<::Display*>(platform::Display());
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(display, panel.Handle(), &root, &parent, &children, &count));
    // Guards the array access below, as the list is null when there are no children.
    ASSERT_EQ(count, 1u);
    // The id is copied out before the list, which Xlib allocated, is freed.
    const ::Window surface = children[0];
    XFree(children);
    // It covers the panel's window, in device pixels.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, surface, &attributes));
    XWindowAttributes panelWindow{};
    ASSERT_TRUE(XGetWindowAttributes(display, panel.Handle(), &panelWindow));
    // Compared twice: with the panel's own X window, and then with the device size the panel
    // reports, so a mismatch between those two fails as well.
    EXPECT_EQ(attributes.width, panelWindow.width);
    EXPECT_EQ(attributes.height, panelWindow.height);
    EXPECT_EQ(attributes.width, panel.DeviceWidth());
    EXPECT_EQ(attributes.height, panel.DeviceHeight());
}

}  // namespace
