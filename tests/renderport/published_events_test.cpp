// The published properties and events as form descriptions and the designer
// use them: the flag set as members, fonts in points, floats as doubles, and
// the events as signals that a connection binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panel_test_util.h"

using namespace cls;

namespace {

using RP = TRenderPort;
using rptest::AnyContextCurrent;
using rptest::MessageLog;
using rptest::PanelHost;

// Drives the panel from outside, through Qt's property system and its signals. Property tests
// write a value by name and compare it with what the panel's own getters return, or read it,
// overwrite it and write it back. Event tests rest on one mechanism: connecting a signal fills the
// matching handler, such as OnPaint, and calling that handler emits the signal. Receiver stands in
// for a form and logs its calls in order, so tests clear the log before the step they examine.
TEST(PublishedProperties, PFDFlagsIsASetOfTheMembers) {
    RP panel(nullptr);
    const QMetaProperty flags =
        panel.metaObject()->property(panel.metaObject()->indexOfProperty("PFDFlags"));
    ASSERT_TRUE(flags.isFlagType());
    const QMetaEnum members = flags.enumerator();
    ASSERT_EQ(members.keyCount(), 11);
    // Name and bit must both match the panel's own enumeration: member n has the value 1 << n, so
    // a stored number selects the same members.
    for (int n = 0; n < 11; ++n) {
        EXPECT_EQ(members.value(n), 1 << n);
        EXPECT_EQ(std::string(members.key(n)), QMetaEnum::fromType<RP::TPFDFlags>().key(n));
    }
    EXPECT_EQ(QByteArray(members.valueToKeys(panel.property("PFDFlags").toInt())),
              "f_PFD_DRAW_TO_WINDOW|f_PFD_SUPPORT_OPENGL|f_PFD_DOUBLEBUFFER");

    // A form gives the set as members, as bits or as a number (older forms),
    // and each goes through SetPFDFlags: GDI requested, so double buffering goes.
    ASSERT_TRUE(panel.setProperty(
        "PFDFlags", QVariant(TPFDFlagBits::f_PFD_SUPPORT_GDI | TPFDFlagBits::f_PFD_DOUBLEBUFFER |
                             TPFDFlagBits::f_PFD_STEREO)));
    // The panel still held its initial set, with GDI off, so GDI wins over double buffering; the
    // stereo member passes through untouched.
    EXPECT_EQ(panel.PFDFlags(), (RP::TPFDFlagSet{RP::f_PFD_SUPPORT_GDI, RP::f_PFD_STEREO}));
    ASSERT_TRUE(panel.setProperty("PFDFlags", 265));
    // 265 is 1 + 8 + 256, the initial set. It names double buffering without GDI, so it is stored
    // unchanged.
    EXPECT_EQ(panel.PFDFlags().Bits(), 265);
}

TEST(PublishedProperties, FontsAreGivenInPointsAndReadBackToTheSamePixelHeight) {
    RP panel(nullptr);
    for (int pixels = 1; pixels <= 120; ++pixels) {
        panel.Font3D_Type()->SetHeight(-pixels);
        const QFont font = panel.property("Font3D_Type").value<QFont>();
        // QFont reports a pixel size of -1 when its size was given in points.
        ASSERT_EQ(font.pixelSize(), -1);
        ASSERT_DOUBLE_EQ(font.pointSizeF(), pixels * 0.75);
        // Moves the height away first; otherwise a write that did nothing would pass the check
        // below.
        panel.Font3D_Type()->SetHeight(-500);
        ASSERT_TRUE(panel.setProperty("Font3D_Type", font));
        ASSERT_EQ(panel.Font3D_Type()->Height(), -pixels);
    }
    // A stored font holds whole points: 7 points is the 9 pixels of the default.
    QFont stored("Brush Script MT");
    stored.setPointSize(7);
    stored.setItalic(true);
    ASSERT_TRUE(panel.setProperty("Font2D_Type", stored));
    EXPECT_EQ(panel.Font2D_Type()->Name(), "Brush Script MT");
    // 7 * 96 / 72 = 9.33, which becomes 9 whole pixels.
    EXPECT_EQ(panel.Font2D_Type()->Height(), -9);
    EXPECT_EQ(panel.Font2D_Type()->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(panel.property("Font2D_Type").value<QFont>().family(), "Brush Script MT");
}

TEST(PublishedProperties, FloatsAreTheDoublesOfTheirShortestDecimals) {
    RP panel(nullptr);
    EXPECT_EQ(panel.property("Font3D_Extrustion").metaType(), QMetaType::fromType<double>());
    // 0.1f simply widened to double would be 0.10000000149, which is not equal to 0.1. The
    // property gives the double of the short decimal instead.
    EXPECT_EQ(panel.property("Font3D_Extrustion").toDouble(), 0.1);
    EXPECT_EQ(panel.property("Font3D_MaxDeviation").toDouble(), 0.0);
    // A value exact in binary, a tiny one, one near the largest float, a negative one and the
    // default. Each must come back as the identical float.
    for (float value : {0.25f, 1e-7f, 3.4e38f, -0.3f, 0.1f}) {
        panel.SetFont3D_Extrustion(value);
        const QVariant shown = panel.property("Font3D_Extrustion");
        // A different value in between, so the write that follows has something to restore.
        panel.SetFont3D_Extrustion(99.0f);
        ASSERT_TRUE(panel.setProperty("Font3D_Extrustion", shown));
        EXPECT_EQ(panel.Font3D_Extrustion(), value);
    }
    ASSERT_TRUE(panel.setProperty("Font3D_MaxDeviation", 0.5));
    EXPECT_EQ(panel.Font3D_MaxDeviation(), 0.5f);
}

// Receives the panel's signals as a form's handlers would.
class Receiver : public QObject {
    Q_OBJECT

public:
    std::vector<std::string> calls;
    bool currentInPaint = false;

public slots:
    void RenderPort1PreInit(TObject*) { calls.push_back("PreInit"); }
    void RenderPort1Init(TObject*) {
        calls.push_back("Init");
        // The clear colour is state of the context current here. Paint clears without setting a
        // colour, so green pixels show that it runs in the same context.
        glClearColor(0, 1, 0, 1);
    }
    void RenderPort1Paint(TObject* sender) {
        calls.push_back("Paint");
        // Noted during the call, because the context is no longer current once the repaint has
        // returned.
        currentInPaint = AnyContextCurrent();
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_NE(qobject_cast<RP*>(sender), nullptr);
    }
    void RenderPort1Resize(TObject*) { calls.push_back("Resize"); }
};

TEST(PublishedEvents, ConnectedSignalsComeWhenTheEventsWouldBeCalled) {
    MessageLog log;
    PanelHost host;
    RP& panel = host.panel();
    // Declared after the host, so it is destroyed first; Qt then drops its connections.
    Receiver form;
    // The way a compiled form description connects them.
    ASSERT_TRUE(QObject::connect(&panel, SIGNAL(preInit(TObject*)), &form,
                                 SLOT(RenderPort1PreInit(TObject*))));
    // Connections by SIGNAL and SLOT text are matched at run time and merely return false on a
    // mismatch, hence the ASSERT on each.
    ASSERT_TRUE(QObject::connect(&panel, SIGNAL(initialized(TObject*)), &form,
                                 SLOT(RenderPort1Init(TObject*))));
    ASSERT_TRUE(QObject::connect(&panel, SIGNAL(painted(TObject*)), &form,
                                 SLOT(RenderPort1Paint(TObject*))));
    ASSERT_TRUE(QObject::connect(&panel, SIGNAL(resized(TObject*)), &form,
                                 SLOT(RenderPort1Resize(TObject*))));
    EXPECT_TRUE(panel.OnPaint && panel.OnResize && panel.OnInit && panel.OnPreInit);

    ASSERT_TRUE(host.Show());
    // At least two, since showing the panel may also bring Resize and Paint; only the first two
    // places are fixed.
    ASSERT_GE(form.calls.size(), 2u);
    EXPECT_EQ(form.calls[0], "PreInit");
    EXPECT_EQ(form.calls[1], "Init");
    form.calls.clear();
    panel.Repaint();
    EXPECT_EQ(form.calls, std::vector<std::string>{"Paint"});
    EXPECT_TRUE(form.currentInPaint);
    EXPECT_FALSE(AnyContextCurrent());
    const rptest::Image shown = rptest::ShownPixels(panel);
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_EQ(shown.CountNot(0, 255, 0), 0);

    form.calls.clear();
    host.window().resize(120, 90);
    panel.resize(120, 90);
    QCoreApplication::processEvents();
    // Searched for rather than compared as a whole list, because a new size may bring repaints as
    // well.
    EXPECT_NE(std::find(form.calls.begin(), form.calls.end(), "Resize"), form.calls.end());
    EXPECT_TRUE(log.texts.empty());
}

TEST(PublishedEvents, AHandlerAssignedBeforeTheConnectionRunsFirstAndCodeTakesOverAfter) {
    RP panel(nullptr);
    std::vector<std::string> calls;
    panel.OnClick = [&](TObject*) { calls.push_back("handler"); };
    // Connecting keeps the handler already assigned and adds the signal after it. The second
    // connection hangs on the same signal, so one call of OnClick gives handler, signal, second.
    QObject::connect(&panel, &RP::clicked, [&](TObject*) { calls.push_back("signal"); });
    QObject::connect(&panel, &RP::clicked, [&](TObject*) { calls.push_back("second"); });
    panel.OnClick(&panel);
    EXPECT_EQ(calls, (std::vector<std::string>{"handler", "signal", "second"}));

    calls.clear();
    // Assigning replaces everything the handler held, including the emission, so neither connected
    // function is called any more although both connections still exist.
    panel.OnClick = [&](TObject*) { calls.push_back("code"); };
    panel.OnClick(&panel);
    EXPECT_EQ(calls, std::vector<std::string>{"code"});

    // Mouse events carry their arguments through.
    int seenX = -1;
    // Starts as a button other than the one sent, so the check cannot pass unless the signal
    // arrives.
    TMouseButton seenButton = TMouseButton::mbLeft;
    QObject::connect(&panel, &RP::mouseReleased,
                     [&](TObject*, TMouseButton button, TShiftState, int x, int) {
                         seenButton = button;
                         seenX = x;
                     });
    ASSERT_TRUE(panel.OnMouseUp);
    panel.OnMouseUp(&panel, TMouseButton::mbRight, 0, 17, 4);
    EXPECT_EQ(seenButton, TMouseButton::mbRight);
    EXPECT_EQ(seenX, 17);
    // Signals of the object system itself assign nothing.
    QObject::connect(&panel, &QObject::objectNameChanged, [] {});
    // Still empty: neither the connections to other events nor the one to objectNameChanged has
    // filled it.
    EXPECT_FALSE(panel.OnPaint);

    // Each signal connects by its member name alone: none shares its name with
    // the panel's Paint and Resize hooks.
    int painted = 0;
    QObject::connect(&panel, &RP::painted, [&](TObject*) { ++painted; });
    // The connection alone filled the handler, and calling it reaches the connected function once.
    ASSERT_TRUE(panel.OnPaint);
    panel.OnPaint(&panel);
    EXPECT_EQ(painted, 1);
}

}  // namespace

#include "published_events_test.moc"
