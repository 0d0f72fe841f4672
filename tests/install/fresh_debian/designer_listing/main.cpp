// Makes Qt Designer's form editor and loads its plugins as Designer does (from
// the designer/ folder of Qt's plugin folder, with no plugin path set), prints
// the custom widgets it offers, and exits 0 when TRenderPort is among them on
// its page with its icon and include file.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_PLUGIN_PATH")) {
        std::fprintf(stderr, "QT_PLUGIN_PATH is set; Designer is to find the plugin without it\n");
        return 2;
    }
    QApplication app(argc, argv);
    QDesignerComponents::initializeResources();
    QDesignerFormEditorInterface* core = QDesignerComponents::createFormEditor(nullptr);
    QDesignerComponents::initializePlugins(core);

    const QString folder =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/designer");
    std::printf("%s holds: %s\n", qPrintable(folder),
                qPrintable(QDir(folder).entryList(QDir::Files).join(QStringLiteral(", "))));

    bool listed = false;
    QDesignerWidgetDataBaseInterface* widgets = core->widgetDataBase();
    for (int i = 0; i < widgets->count(); ++i) {
        const QDesignerWidgetDataBaseItemInterface* item = widgets->item(i);
        if (!item->isCustom() || item->isPromoted()) continue;
        std::printf("custom widget %s on the page %s, include %s, %s icon\n",
                    qPrintable(item->name()), qPrintable(item->group()),
                    qPrintable(item->includeFile()), item->icon().isNull() ? "no" : "an");
        if (item->name() == u"TRenderPort" && item->group() == u"OpenGL_Qx" &&
            item->includeFile() == u"renderport/RenderPort.h" && !item->icon().isNull())
            listed = true;
    }
    std::printf("%s\n", listed ? "Designer lists TRenderPort on OpenGL_Qx"
                               : "Designer does not list TRenderPort on OpenGL_Qx");
    return listed ? 0 : 1;
}
