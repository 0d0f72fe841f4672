// The designer plugin as Qt Designer loads and uses it: the palette entry, the
// panel in design mode, its properties in the property editor and its events
// among the signals.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QPluginLoader>
#include <QTest>
#include <QTreeWidget>
#include <QtDesigner/QDesignerMemberSheetExtension>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QDesignerWidgetFactoryInterface>
#include <QtDesigner/QExtensionManager>

#include "designer_fixture.h"

namespace {

using namespace designertest;

// Goes to the library directly with QPluginLoader, without the form editor, so a failure here lies
// in the plugin file itself and not in where Designer searches for it.
TEST(DesignerPlugin, LoadsAsACustomWidgetPluginOfOneClass) {
    QPluginLoader loader(QStringLiteral(RENDERPORT_DESIGNER_PLUGIN));
    // The metadata is read from the file without running the library's code, so the interface id
    // is checked even when instance() then fails.
    EXPECT_EQ(loader.metaData().value("IID").toString(),
              "org.qt-project.Qt.QDesignerCustomWidgetInterface");
    // instance() gives null when the library cannot be loaded and qobject_cast passes null
    // through, so the one assertion below covers a failed load as well as a root object of another
    // type.
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(plugin->name(), "TRenderPort");
    EXPECT_EQ(plugin->group(), "OpenGL_Qx");
    EXPECT_EQ(plugin->includeFile(), "renderport/RenderPort.h");
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_TRUE(plugin->domXml().contains("<widget class=\"TRenderPort\" name=\"RenderPort1\">"));
}

// Asks the running form editor instead of the file: the plugin must have been found on the plugin
// path, initialized, and entered in the widget database with the same group and include file.
TEST(DesignerPlugin, DesignerFindsTRenderPortAloneOnThePageOpenGL_Qx) {
    QDesignerCustomWidgetInterface* plugin = CustomWidgetPlugin("TRenderPort");
    ASSERT_NE(plugin, nullptr) << "Designer did not load the plugin from " RENDERPORT_PLUGIN_ROOT;
    EXPECT_TRUE(plugin->isInitialized());

    QDesignerWidgetDataBaseInterface* widgets = Core()->widgetDataBase();
    const int index = widgets->indexOfClassName("TRenderPort");
    // indexOfClassName() gives -1 for an unknown class. The assertion stops the test before that
    // could be used as an index.
    ASSERT_GE(index, 0);
    EXPECT_EQ(widgets->item(index)->group(), "OpenGL_Qx");
    EXPECT_TRUE(widgets->item(index)->isCustom());
    EXPECT_EQ(widgets->item(index)->includeFile(), "renderport/RenderPort.h");
    EXPECT_FALSE(widgets->item(index)->icon().isNull());
    // Collects names over the whole database rather than counting, so that a second class on the
    // page is named in the failure message.
    QStringList onPage;
    for (int i = 0; i < widgets->count(); ++i)
        if (widgets->item(i)->group() == "OpenGL_Qx") onPage << widgets->item(i)->name();
    EXPECT_EQ(onPage, QStringList{"TRenderPort"});
}

// Its own icon, not Designer's generic one: a light-edged frame around a
// black viewport with an orange sphere in its middle, at each size offered.
TEST(DesignerPlugin, TheWidgetBoxShowsThePanelsOwnIcon) {
    QDesignerCustomWidgetInterface* plugin = CustomWidgetPlugin("TRenderPort");
    ASSERT_NE(plugin, nullptr);
    const QIcon icon = plugin->icon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 64}) {
        SCOPED_TRACE(size);
        // The device pixel ratio of 1.0 keeps the pixmap in plain pixels. An icon may return a
        // smaller pixmap than asked for, so the size is asserted before the sample points are
        // computed from it.
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        const QColor edge = image.pixelColor(0, 0);
        // A point 28% in from the corner, past the frame and short of the sphere: 16 gives 112 /
        // 25 = 4, 32 gives 8 and 64 gives 17, rounded down.
        const QColor viewport = image.pixelColor(size * 7 / 25, size * 7 / 25);
        const QColor sphere = image.pixelColor(size / 2, size / 2);
        EXPECT_GT(edge.lightness(), 200);
        EXPECT_LT(viewport.lightness(), 40);
        // Orange is tested as an order of channels, red over green over blue, so smoothing at
        // small sizes does not matter. The floor on red keeps a nearly black pixel from passing.
        EXPECT_GT(sphere.red(), sphere.green());
        EXPECT_GT(sphere.green(), sphere.blue());
        EXPECT_GT(sphere.red(), 120);
    }
}

TEST(DesignerPlugin, ThePanelInDesignModeIsAPlainButtonFaceArea) {
    QWidget host;
    host.resize(120, 80);
    // The host becomes the parent and so deletes the panel at the end of the test.
    QWidget* panel = Core()->widgetFactory()->createWidget("TRenderPort", &host);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->metaObject()->className(), "TRenderPort");
    panel->setGeometry(10, 10, 60, 40);
    host.show();
    // The window must be up before the id is checked, as a native child window would exist by
    // then. internalWinId() only reports an id, where winId() would create the very window the
    // test rules out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // No window of its own, no pixel format, no context: Designer paints and
    // grabs it like any widget.
    EXPECT_EQ(panel->internalWinId(), 0u);
    const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    const QImage shown = host.grab().toImage();
    int off = 0;
    // Covers exactly the panel's 60 by 40 pixels at (10, 10), so a border or a label would also
    // count. The sum gives one failure with the number of wrong pixels instead of up to 2400.
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 70; ++x) off += shown.pixelColor(x, y) == face ? 0 : 1;
    EXPECT_EQ(off, 0);
}

// The rows the property editor shows under the group of TRenderPort, by name.
std::map<QString, QTreeWidgetItem*> PanelRows(QDesignerPropertyEditorInterface* editor) {
    std::map<QString, QTreeWidgetItem*> rows;
    // Class groups are top-level items with the class name in column 0, and their children are the
    // property rows. The items still belong to the tree, so the map is good only until the editor
    // is given another object.
    for (QTreeWidget* tree : editor->findChildren<QTreeWidget*>()) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = tree->topLevelItem(i);
            if (group->text(0) != "TRenderPort") continue;
            for (int j = 0; j < group->childCount(); ++j)
                rows[group->child(j)->text(0)] = group->child(j);
        }
    }
    return rows;
}

// Keeps the order of display, so comparing the result with a list checks the order of the flags
// too.
QStringList ChildNames(const QTreeWidgetItem* row) {
    QStringList names;
    for (int i = 0; i < row->childCount(); ++i) names << row->child(i)->text(0);
    return names;
}

TEST(DesignerPlugin, ThePropertyEditorShowsThePublishedPropertiesWithTheirTypes) {
    FormWindow form = OpenForm(FormAround(DroppedPanelXml()));
    QWidget* panel = FindWidget(form.get(), "RenderPort1");
    ASSERT_NE(panel, nullptr);
    QDesignerPropertyEditorInterface* editor = Core()->propertyEditor();
    editor->setObject(panel);
    const std::map<QString, QTreeWidgetItem*> rows = PanelRows(editor);

    const std::vector<QString> published = PanelPropertyNames(panel);
    // Tied to the case table in the storage test, which has one row per published property: adding
    // a property means changing both.
    ASSERT_EQ(published.size(), 28u);
    QDesignerPropertySheetExtension* sheet = PropertySheet(panel);
    for (const QString& name : published) {
        EXPECT_TRUE(rows.count(name)) << name.toStdString() << " is not shown";
        const int index = sheet->indexOf(name);
        EXPECT_TRUE(sheet->isVisible(index) && sheet->isEnabled(index)) << name.toStdString();
    }
    // rows.at() throws on a missing name. The loop above has already reported the missing rows, so
    // the value checks are left out.
    if (rows.size() < published.size()) return;

    // Enumerations by their members' names, the flag set as check boxes of
    // its members, fonts as font descriptions in points, floats as numbers.
    EXPECT_EQ(rows.at("PixelType")->text(1), "f_PFD_TYPE_RGBA");
    EXPECT_EQ(rows.at("GLSwapBuffers")->text(1), "Auto");
    EXPECT_EQ(rows.at("PrintScale")->text(1), "pglProportional");
    EXPECT_EQ(rows.at("Font3D_Format")->text(1), "f_WGL_FONT_POLYGONS");
    EXPECT_EQ(rows.at("GLProfile")->text(1), "glp_Compatibility");
    EXPECT_EQ(ChildNames(rows.at("GLContextFlags")),
              (QStringList{"gcf_Debug", "gcf_ForwardCompatible", "gcf_Robust", "gcf_NoError"}));
    EXPECT_EQ(rows.at("SwapInterval")->text(1), "-1");
    EXPECT_EQ(rows.at("PFDFlags")->text(1),
              "f_PFD_DRAW_TO_WINDOW|f_PFD_SUPPORT_OPENGL|f_PFD_DOUBLEBUFFER");
    EXPECT_EQ(
        ChildNames(rows.at("PFDFlags")),
        (QStringList{"f_PFD_DRAW_TO_WINDOW", "f_PFD_DRAW_TO_BITMAP", "f_PFD_SUPPORT_GDI",
                     "f_PFD_SUPPORT_OPENGL", "f_PFD_GENERIC_ACCELERATED", "f_PFD_GENERIC_FORMAT",
                     "f_PFD_NEED_PALETTE", "f_PFD_NEED_SYSTEM_PALETTE", "f_PFD_DOUBLEBUFFER",
                     "f_PFD_STEREO", "f_PFD_SWAP_LAYER_BUFFERS"}));
    for (const char* font : {"Font3D_Type", "Font2D_Type"}) {
        EXPECT_EQ(rows.at(font)->text(1), "[Arial, 7]") << font;
        EXPECT_TRUE(ChildNames(rows.at(font)).contains("Point Size")) << font;
        EXPECT_TRUE(ChildNames(rows.at(font)).contains("Bold")) << font;
    }
    // Compared as a number, so the count of decimals shown does not matter.
    EXPECT_EQ(rows.at("Font3D_Extrustion")->text(1).toDouble(), 0.1);
    EXPECT_EQ(rows.at("cColorBits")->text(1), "32");
    EXPECT_EQ(rows.at("Font3D_NumGylph")->text(1), "96");
    // The editor belongs to the process and outlives this test, so it must let go of the panel
    // before the form window is destroyed.
    editor->setObject(nullptr);
}

TEST(DesignerPlugin, ThePanelsEventsAreSignalsToBindInDesigner) {
    FormWindow form = OpenForm(FormAround(DroppedPanelXml()));
    QWidget* panel = FindWidget(form.get(), "RenderPort1");
    ASSERT_NE(panel, nullptr);
    auto* members = qt_extension<QDesignerMemberSheetExtension*>(Core()->extensionManager(), panel);
    ASSERT_NE(members, nullptr);
    QStringList signalList;
    // Hidden signals are left out, since only visible ones can be picked in Designer. Signatures
    // are compared as text, so a changed parameter type or order fails as well.
    for (int i = 0; i < members->count(); ++i)
        if (members->isSignal(i) && members->isVisible(i)) signalList << members->signature(i);
    for (const char* event : {"painted(TObject*)", "resized(TObject*)", "initialized(TObject*)",
                              "preInit(TObject*)", "clicked(TObject*)", "doubleClicked(TObject*)",
                              "mousePressed(TObject*,TMouseButton,TShiftState,int,int)",
                              "mouseMoved(TObject*,TShiftState,int,int)",
                              "mouseReleased(TObject*,TMouseButton,TShiftState,int,int)",
                              "debugMessage(TObject*,uint,uint,uint,uint,AnsiString)"})
        EXPECT_TRUE(signalList.contains(event)) << event;
}

}  // namespace
