/*
 * Presents the TRenderPort panel to Qt Designer and creates its instances there. The palette group
 * and the creating function come from the class library's list of registered components, which is
 * searched anew whenever either is needed; the constructor makes sure the entry is sought and
 * registered first. Initialization then adds the property sheet factory that decides which
 * properties a form stores.
 */
#include "RenderPortPlugin.h"

#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

#include "StoredDefaultSheet.h"
#include "classlib/DesignIntf.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {
// Gives null when no entry bears that class name; group() then answers an empty string and
// createWidget() no widget.
const TRegisteredComponent* renderPortEntry() {
    for (const TRegisteredComponent& entry : RegisteredComponents())
        if (entry.Class.ClassName == "TRenderPort") return &entry;
    return nullptr;
}
}  // namespace

RenderPortPlugin::RenderPortPlugin(QObject* parent) : QObject(parent) {
    // The plugin offers what the component's own registration declares.
    if (!renderPortEntry()) Register();
}

QString RenderPortPlugin::name() const { return QStringLiteral("TRenderPort"); }

QString RenderPortPlugin::group() const {
    const TRegisteredComponent* entry = renderPortEntry();
    return entry ? QString::fromStdString(entry->Page) : QString();
}

QString RenderPortPlugin::toolTip() const { return QStringLiteral("OpenGL panel"); }

QString RenderPortPlugin::whatsThis() const {
    return QStringLiteral(
        "A panel that binds OpenGL to its window: pixel format from its properties, the rendering "
        "context, callbacks with the context current and buffer swaps.");
}

QString RenderPortPlugin::includeFile() const { return QStringLiteral("renderport/RenderPort.h"); }

// The widget box's icon: a panel framing a lit sphere, drawn at three sizes.
QIcon RenderPortPlugin::icon() const {
    QIcon icon;
    // Each pass fills %1 with the size, so 16 loads renderport-16.png and declares it as 16 by 16.
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/renderport_designer/renderport-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

QWidget* RenderPortPlugin::createWidget(QWidget* parent) {
    const TRegisteredComponent* entry = renderPortEntry();
    return entry ? entry->Class.Create(parent) : nullptr;
}

void RenderPortPlugin::initialize(QDesignerFormEditorInterface* core) {
    // A repeated call must not register a second factory with the manager.
    if (initialized_) return;
    initialized_ = true;
    // Forms written by Designer keep the components' storage rule.
    if (QExtensionManager* manager = core != nullptr ? core->extensionManager() : nullptr)
        manager->registerExtensions(new StoredDefaultSheetFactory(manager),
                                    Q_TYPEID(QDesignerPropertySheetExtension));
}

QString RenderPortPlugin::domXml() const {
    // The class attribute has to match name(), by which Designer knows the widget; a dropped panel
    // starts at 185 by 41.
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"TRenderPort\" name=\"RenderPort1\">\n"
        "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>185</width>"
        "<height>41</height></rect></property>\n"
        " </widget>\n"
        "</ui>\n");
}
