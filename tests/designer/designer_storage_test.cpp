// The storage rule in the forms Designer writes: a panel's published property
// is written exactly when it differs from its stored default, and the form
// read back through the setters gives the same panel.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>

#include "designer_fixture.h"

namespace {

using namespace designertest;
using Names = std::set<std::string>;

// What a new panel writes: the flag set (never empty), the two fonts (always
// written) and the extrusion (always written, so that 0.0 stays 0.0).
const Names kNewPanel = {"PFDFlags", "Font3D_Type", "Font3D_Extrustion", "Font2D_Type"};

// Each published property of `read` holds what `panel`'s does.
void ExpectSamePanel(const QWidget* panel, const QWidget* read) {
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->metaObject()->className(), "TRenderPort");
    for (const QString& name : PanelPropertyNames(panel)) {
        const QByteArray property = name.toLatin1();
        EXPECT_EQ(read->property(property), panel->property(property)) << property.constData();
    }
}

TEST(DesignerStorage, ANewPanelWritesWhatDiffersFromItsStoredDefaults) {
    FormWindow form = OpenForm(FormAround(DroppedPanelXml()));
    QWidget* panel = FindWidget(form.get(), "RenderPort1");
    ASSERT_NE(panel, nullptr);
    const QString written = form->contents();
    EXPECT_EQ(StoredPanelProperties(written, "RenderPort1", panel), kNewPanel);

    const auto stored = StoredProperties(written, "RenderPort1");
    EXPECT_EQ(stored.at("PFDFlags").kind, "set");
    EXPECT_EQ(stored.at("PFDFlags").text,
              "TPFDFlagBits::f_PFD_DOUBLEBUFFER|TPFDFlagBits::f_PFD_DRAW_TO_WINDOW|"
              "TPFDFlagBits::f_PFD_SUPPORT_OPENGL");
    EXPECT_EQ(stored.at("Font3D_Extrustion").text.toDouble(), 0.1);
    const StoredProperty& font = stored.at("Font3D_Type");
    EXPECT_EQ(font.kind, "font");
    EXPECT_EQ(font.parts.at("family"), "Arial");
    EXPECT_EQ(font.parts.at("pointsize"), "7");  // 9 pixels
    EXPECT_EQ(font.parts.at("bold"), "true");
    EXPECT_EQ(font.parts.at("italic"), "false");

    const std::unique_ptr<QWidget> read = LoadWithFormBuilder(written);
    ASSERT_NE(read, nullptr);
    ExpectSamePanel(panel, read->findChild<QWidget*>("RenderPort1"));
}

struct PropertyCase {
    const char* name;
    QVariant other;          // a value that is not the stored default
    QVariant storedDefault;  // invalid where the property has none
};

TEST(DesignerStorage, EachPublishedPropertyIsWrittenExactlyWhileItLeavesItsStoredDefault) {
    QFont font("Courier");
    font.setPointSize(12);
    const PropertyCase cases[] = {
        {"PixelType", 1, 0},
        // The empty set cannot be held: SetPFDFlags always keeps GDI or
        // double buffering, so PFDFlags is always written.
        {"PFDFlags", 0x0D, {}},
        {"cColorBits", 24, 32},
        {"cDepthBits", 0, 32},
        {"GLSwapBuffers", 1, 0},
        {"PixelsPerInch", 300, 96},
        {"PrintScale", 0, 2},
        {"Font3D_Enabled", true, false},
        {"Font3D_Type", font, {}},
        {"Font3D_FirstGylph", 48, 32},
        {"Font3D_NumGylph", 10, 96},
        {"Font3D_MaxDeviation", 0.5, 0.0},
        {"Font3D_Extrustion", 0.0, {}},
        {"Font3D_Format", 0, 1},
        {"Font2D_Enabled", true, false},
        {"Font2D_Type", font, {}},
        {"Font2D_FirstGylph", 0, 32},
        {"Font2D_NumGylph", 255, 96},
        {"cStencilBits", 8, 0},
        {"cAlphaBits", 8, 0},
        {"cAccumBits", 64, 0},
        {"Samples", 4, 0},
        {"SRGBCapable", true, false},
        {"GLVersionMajor", 3, 0},
        {"GLVersionMinor", 3, 0},
        {"GLProfile", 1, 0},
        {"GLContextFlags", 0x05, 0},
        {"SwapInterval", 0, -1},
    };
    FormWindow form = OpenForm(FormAround(DroppedPanelXml()));
    QWidget* panel = FindWidget(form.get(), "RenderPort1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::size(cases), PanelPropertyNames(panel).size());
    QDesignerPropertySheetExtension* sheet = PropertySheet(panel);
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = sheet->indexOf(c.name);
        ASSERT_GE(index, 0);
        const QVariant initial = panel->property(c.name);
        // As the property editor does on an edit.
        sheet->setProperty(index, c.other);
        sheet->setChanged(index, true);
        Names expected = kNewPanel;
        expected.insert(c.name);
        const QString written = form->contents();
        EXPECT_EQ(StoredPanelProperties(written, "RenderPort1", panel), expected);
        const std::unique_ptr<QWidget> read = LoadWithFormBuilder(written);
        ASSERT_NE(read, nullptr);
        ExpectSamePanel(panel, read->findChild<QWidget*>("RenderPort1"));

        if (c.storedDefault.isValid()) {
            sheet->setProperty(index, c.storedDefault);
            sheet->setChanged(index, true);
            expected.erase(c.name);
            EXPECT_EQ(StoredPanelProperties(form->contents(), "RenderPort1", panel), expected);
        }
        sheet->setProperty(index, initial);
    }
}

QString SceneForm() {
    QFile file(QStringLiteral(SCENE_FORM));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(DesignerStorage, TheSceneWindowsPanelKeepsItsStoredSettings) {
    const QString scene = SceneForm();
    ASSERT_FALSE(scene.isEmpty());
    FormWindow form = OpenForm(scene);
    QWidget* panel = FindWidget(form.get(), "RenderPort1");
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->metaObject()->className(), "TRenderPort");

    // The settings the scene window's form description stores.
    EXPECT_EQ(panel->property("PFDFlags").toInt(), 0x109);  // window, OpenGL, double buffer
    EXPECT_TRUE(panel->property("Font3D_Enabled").toBool());
    const QFont font3D = panel->property("Font3D_Type").value<QFont>();
    EXPECT_EQ(font3D.family(), "Brush Script MT");
    EXPECT_EQ(font3D.pointSizeF(), 6.75);  // -9 pixels
    EXPECT_TRUE(font3D.italic());
    EXPECT_FALSE(font3D.bold());
    EXPECT_EQ(panel->property("Font3D_Extrustion").toDouble(), 0.1);
    EXPECT_TRUE(panel->property("Font2D_Enabled").toBool());
    const QFont font2D = panel->property("Font2D_Type").value<QFont>();
    EXPECT_EQ(font2D.family(), "Bodoni Bd BT");
    EXPECT_EQ(font2D.pointSizeF(), 9.75);  // -13 pixels
    EXPECT_FALSE(font2D.italic());
    EXPECT_FALSE(font2D.bold());

    const QString written = form->contents();
    EXPECT_EQ(StoredPanelProperties(written, "RenderPort1", panel),
              (Names{"PFDFlags", "Font3D_Enabled", "Font3D_Type", "Font3D_Extrustion",
                     "Font2D_Enabled", "Font2D_Type"}));
    const std::unique_ptr<QWidget> read = LoadWithFormBuilder(written);
    ASSERT_NE(read, nullptr);
    ExpectSamePanel(panel, read->findChild<QWidget*>("RenderPort1"));
}

}  // namespace
