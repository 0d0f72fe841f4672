// What a scene window draws, read back from the X server: background, the lit
// sphere below the centre, "POLYVIEW" above it, "Raster Text" near the top-left
// corner in the object colour, and how lighting, render modes and colours
// change the picture.
#include "scene_fixture.h"

using namespace cls;

using namespace scenetest;

namespace {

class SceneDrawing : public SceneTest {
protected:
    // A still window at angle 0, drawn once more.
    TChild* StillWindow() {
        TChild* window = NewStillWindow();
        window->AngleY = 0;
        window->AngleX = 0;
        return window;
    }
};

// Rows and columns of the pixels for which `match` holds.
struct Extent {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};
Extent ExtentOf(const Image& image, int x0, int y0, int x1, int y1,
                const std::function<bool(const unsigned char*)>& match) {
    Extent e;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(image.At(x, y))) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                ++e.count;
            }
    return e;
}

// Bands of rows holding anything but background, top first.
std::vector<Extent> RowBands(const Image& image) {
    std::vector<Extent> bands;
    bool inBand = false;
    for (int y = 0; y < image.height; ++y) {
        const Extent row = ExtentOf(image, 0, y, image.width, y + 1, IsNotBlack);
        if (row.count == 0) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back(Extent{});
        inBand = true;
        Extent& band = bands.back();
        band.left = std::min(band.left, row.left);
        band.right = std::max(band.right, row.right);
        band.top = std::min(band.top, y);
        band.bottom = y;
        band.count += row.count;
    }
    return bands;
}

TEST_F(SceneDrawing, DefaultSceneShowsRasterTextThenTextThenSphere) {
    MessageLog messages;
    TChild* window = StillWindow();
    const Image image = Shown(*window);
    ASSERT_FALSE(image.Empty());
    const int w = image.width, h = image.height;
    EXPECT_EQ(w, 278);
    EXPECT_EQ(h, 242);

    // Black background around everything.
    EXPECT_TRUE(image.IsBackground(w - 3, 2));
    EXPECT_TRUE(image.IsBackground(2, h - 3));
    EXPECT_TRUE(image.IsBackground(w - 3, h - 3));

    const std::vector<Extent> bands = RowBands(image);
    ASSERT_EQ(bands.size(), 3u);
    const Extent& raster = bands[0];
    const Extent& text = bands[1];
    const Extent& sphere = bands[2];

    // "Raster Text" in aqua, its baseline at row 20, starting at column 20.
    EXPECT_GE(raster.left, 20);
    EXPECT_LT(raster.left, 26);
    EXPECT_LE(raster.bottom, 24);
    EXPECT_GT(raster.right, 60);
    EXPECT_EQ(ExtentOf(image, 0, raster.top, w, raster.bottom + 1, IsAqua).count, raster.count);

    // "POLYVIEW" above the sphere, lit (under lighting the object colour does
    // not show), centred.
    EXPECT_NEAR((text.left + text.right) / 2.0, w / 2.0, w / 10.0);
    EXPECT_GT(text.right - text.left, w / 2);
    EXPECT_GT(ExtentOf(image, 0, text.top, w, text.bottom + 1, IsLitGrey).count, text.count / 2);

    // The sphere, lit grey, centred horizontally, below the panel's centre.
    EXPECT_NEAR((sphere.left + sphere.right) / 2.0, w / 2.0, 3.0);
    EXPECT_GT((sphere.top + sphere.bottom) / 2, h / 2);
    EXPECT_GT(sphere.bottom - sphere.top, h / 2);
    EXPECT_NEAR(sphere.right - sphere.left, sphere.bottom - sphere.top, 4);
    EXPECT_GT(ExtentOf(image, 0, sphere.top, w, sphere.bottom + 1, IsLitGrey).count,
              sphere.count * 9 / 10);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(SceneDrawing, LightingOffDrawsEverythingInTheObjectColour) {
    TChild* window = StillWindow();
    window->Lighting->SetChecked(false);
    EXPECT_FALSE(IsEnabled(*window, GL_LIGHTING));
    const Image unlit = Shown(*window);
    const std::vector<Extent> bands = RowBands(unlit);
    ASSERT_EQ(bands.size(), 3u);
    for (const Extent& band : bands)
        EXPECT_EQ(ExtentOf(unlit, 0, band.top, unlit.width, band.bottom + 1, IsAqua).count,
                  band.count);

    // Back on: the sphere and the text grey again, the raster text still aqua,
    // and lighting on again after the frame.
    window->Lighting->SetChecked(true);
    const Image lit = Shown(*window);
    const std::vector<Extent> again = RowBands(lit);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(ExtentOf(lit, 0, again[0].top, lit.width, again[0].bottom + 1, IsAqua).count,
              again[0].count);
    EXPECT_EQ(ExtentOf(lit, 0, again[2].top, lit.width, again[2].bottom + 1, IsAqua).count, 0);
    EXPECT_TRUE(IsEnabled(*window, GL_LIGHTING));
}

TEST_F(SceneDrawing, RenderModesLeaveBackgroundBetweenTheLines) {
    TChild* window = StillWindow();
    const auto sphereRegion = [](const Image& image) {
        const int w = image.width, h = image.height;
        // A square in the middle of the sphere.
        return image.Count(w / 2 - 30, h * 2 / 3 - 30, w / 2 + 30, h * 2 / 3 + 30, IsBlack);
    };
    const int solid = sphereRegion(Shown(*window));
    EXPECT_EQ(solid, 0);

    window->Wireframe->SetChecked(true);
    EXPECT_EQ(GetInteger(*window, GL_POLYGON_MODE), GL_LINE);
    const Image wire = Shown(*window);
    const int wireGaps = sphereRegion(wire);
    EXPECT_GT(wireGaps, 400);

    window->Verticies->SetChecked(true);
    EXPECT_EQ(GetInteger(*window, GL_POLYGON_MODE), GL_POINT);
    const int pointGaps = sphereRegion(Shown(*window));
    EXPECT_GT(pointGaps, wireGaps);

    // The raster text looks the same in every mode.
    const Image points = Shown(*window);
    EXPECT_GT(ExtentOf(points, 0, 0, points.width, 30, IsAqua).count, 40);

    window->Solid->SetChecked(true);
    EXPECT_EQ(GetInteger(*window, GL_POLYGON_MODE), GL_FILL);
    EXPECT_EQ(sphereRegion(Shown(*window)), 0);
}

TEST_F(SceneDrawing, BackgroundAndObjectColoursFromTheDialog) {
    ColourAnswers colours;
    TChild* window = StillWindow();
    window->Control->setCurrentWidget(window->Colors);

    colours.next = clNavy;
    QTest::mouseClick(window->BackgroundColor, Qt::LeftButton);
    Image image = Shown(*window);
    const unsigned char* corner = image.At(image.width - 3, image.height - 3);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 128);

    // Under lighting the object colour shows only in the raster text.
    colours.next = clYellow;
    QTest::mouseClick(window->ObjectColor, Qt::RightButton);
    image = Shown(*window);
    const auto isYellow = [](const unsigned char* p) {
        return p[0] > 200 && p[1] > 200 && p[2] < 40;
    };
    EXPECT_GT(ExtentOf(image, 0, 0, image.width, 30, isYellow).count, 40);
    EXPECT_EQ(ExtentOf(image, 0, image.height / 2, image.width, image.height, isYellow).count, 0);
    EXPECT_EQ(colours.opened, (std::vector<TColor>{clBlack, clNavy}));
}

TEST_F(SceneDrawing, CancelledColourDialogChangesNothing) {
    ColourAnswers colours;  // answers nothing: cancel
    TChild* window = StillWindow();
    window->Control->setCurrentWidget(window->Colors);
    FrameCounter counter(*window);
    for (TShape* shape : {window->BackgroundColor, window->LightColor, window->ObjectColor})
        QTest::mouseClick(shape, Qt::MiddleButton);
    EXPECT_EQ(colours.opened.size(), 3u);
    EXPECT_EQ(counter.frames, 0);
    EXPECT_EQ(window->BackgroundColor->BrushColor(), clBlack);
    EXPECT_EQ(window->LightColor->BrushColor(), clSilver);
    EXPECT_EQ(window->ObjectColor->BrushColor(), clAqua);
    EXPECT_FLOAT_EQ(window->ObjectRGBA[0], 0.0f);
}

TEST_F(SceneDrawing, LightColourChangesOnlyTheAmbientLight) {
    ColourAnswers colours;
    TChild* window = StillWindow();
    window->Control->setCurrentWidget(window->Colors);
    FrameCounter counter(*window);
    colours.next = static_cast<TColor>(0x336699);  // blue 0x33, green 0x66, red 0x99
    QTest::mouseClick(window->LightColor, Qt::LeftButton);
    EXPECT_EQ(counter.frames, 1);
    const auto light = [window](GLenum which) {
        return WithContext(*window, [which] {
            std::vector<GLfloat> value(4);
            glGetLightfv(GL_LIGHT0, which, value.data());
            return value;
        });
    };
    EXPECT_EQ(light(GL_AMBIENT),
              (std::vector<GLfloat>{0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1.0f}));
    EXPECT_EQ(light(GL_DIFFUSE), (std::vector<GLfloat>{0.8f, 0.8f, 0.8f, 1.0f}));
}

TEST_F(SceneDrawing, OptionBoxesSetTheirState) {
    TChild* window = StillWindow();
    window->Smooth->SetChecked(true);
    EXPECT_EQ(GetInteger(*window, GL_SHADE_MODEL), GL_SMOOTH);
    window->Smooth->SetChecked(false);
    EXPECT_EQ(GetInteger(*window, GL_SHADE_MODEL), GL_FLAT);

    // Checked again by the user, the line width is 1.25, not the initial 1.5.
    window->Antialiasing->SetChecked(false);
    EXPECT_FLOAT_EQ(GetFloat(*window, GL_LINE_WIDTH), 1.0f);
    EXPECT_FALSE(IsEnabled(*window, GL_LINE_SMOOTH));
    EXPECT_FALSE(IsEnabled(*window, GL_BLEND));
    window->Antialiasing->SetChecked(true);
    EXPECT_FLOAT_EQ(GetFloat(*window, GL_LINE_WIDTH), 1.25f);
    EXPECT_TRUE(IsEnabled(*window, GL_LINE_SMOOTH));
    EXPECT_TRUE(IsEnabled(*window, GL_BLEND));
}

TEST_F(SceneDrawing, EveryChangeRepaintsOnceBeforeTheHandlerReturns) {
    TChild* window = StillWindow();
    FrameCounter counter(*window);
    window->Wireframe->SetChecked(true);
    EXPECT_EQ(counter.frames, 1);
    window->Wireframe->SetChecked(true);  // already checked: nothing
    EXPECT_EQ(counter.frames, 1);
    window->Lighting->SetChecked(false);
    window->Smooth->SetChecked(true);
    window->Antialiasing->SetChecked(false);
    EXPECT_EQ(counter.frames, 4);
    window->Animate->SetChecked(true);  // touches no context, draws nothing itself
    EXPECT_EQ(counter.frames, 4);
    window->Animate->SetChecked(false);
}

TEST_F(SceneDrawing, TinyPanelsDrawWithoutError) {
    MessageLog messages;
    TChild* window = StillWindow();
    TRenderPort& panel = *window->RenderPort1;
    for (const QSize size : {QSize(15, 120), QSize(120, 0), QSize(0, 0), QSize(19, 19)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        panel.resize(size);  // runs the resize callback with the context current
        const GLenum error = WithContext(*window, [window] {
            while (glGetError() != GL_NO_ERROR) {}
            window->RenderPort1Resize(nullptr);
            window->RenderPort1Paint(nullptr);
            GLint depth = 0;
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
            return depth == 1 ? glGetError() : GLenum(GL_STACK_OVERFLOW);
        });
        EXPECT_EQ(error, GLenum(GL_NO_ERROR));
    }
    // A narrow panel puts the raster position outside the view: no text.
    panel.resize(15, 120);
    const Image narrow = Shown(*window);
    ASSERT_FALSE(narrow.Empty());
    EXPECT_EQ(ExtentOf(narrow, 0, 0, narrow.width, 30, IsAqua).count, 0);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace

// Cascaded scene windows overlap: where the upper window's control pane lies
// over the lower window's picture, the controls show, and the rest of the
// lower picture shows its scene. Under a binding whose frames the panel paints
// this is Qt's composition (the X server clips GLX surfaces itself).
TEST_F(SceneDrawing, OverlappingWindowsShowEachSceneOnlyWhereUncovered) {
    if (!platform::HostPaintsFrames()) GTEST_SKIP() << "the X server clips the drawing surfaces";
    TChild* lower = NewStillWindow();
    TChild* upper = NewStillWindow();
    lower->MDIWindow()->move(0, 0);
    const auto inClient = [this](QWidget* widget) {
        return QRect(widget->mapTo(client_, QPoint(0, 0)), widget->size());
    };
    const QRect lowerPanel = inClient(lower->RenderPort1);
    upper->MDIWindow()->move(lowerPanel.left() - 100, lowerPanel.top() + 40);
    upper->MDIWindow()->raise();
    QCoreApplication::processEvents();
    const QRect upperFrame = inClient(upper->MDIWindow());
    const QRect upperPanel = inClient(upper->RenderPort1);
    const QPoint covered(lowerPanel.left() + 40, upperFrame.top() + 120);
    const QPoint uncovered(lowerPanel.left() + 3, lowerPanel.top() + 3);
    ASSERT_TRUE(lowerPanel.contains(covered) && upperFrame.contains(covered) &&
                !upperPanel.contains(covered));
    ASSERT_FALSE(upperFrame.contains(uncovered));

    const QImage composed = client_->grab().toImage();
    const QImage upperAlone = upper->MDIWindow()->grab().toImage();
    const double ratio = composed.devicePixelRatio();
    const auto at = [ratio](const QImage& image, QPoint p) {
        return image.pixel(qRound(p.x() * ratio), qRound(p.y() * ratio)) & 0xFFFFFFu;
    };
    EXPECT_EQ(at(composed, covered), at(upperAlone, covered - upperFrame.topLeft()));
    EXPECT_NE(at(composed, covered), 0u) << "the lower scene's background shows over the controls";
    EXPECT_EQ(at(composed, uncovered), 0u) << "the lower scene's background is not shown";
}
