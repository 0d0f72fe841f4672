// Offers the components that Register() registers to Qt Designer: TRenderPort
// on the palette page "OpenGL_Qx".
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// Designer's view of the component as a leaf widget: isContainer() is false, so nothing can be
// dropped into it. Designer loads the plugin through the interface ID, calls initialize() once
// before use, and then createWidget() for each instance. The only state is initialized_, which
// makes repeated initialization harmless.
class RenderPortPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit RenderPortPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    bool initialized_ = false;
};
