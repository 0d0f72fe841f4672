// Qt Designer's own machinery in a test: the form editor with the build's
// plugins loaded as Designer loads them (from the designer/ folder of each
// plugin path), form windows, and the forms Designer writes.
#pragma once

#include <QString>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace designertest {

// The form editor of this process, made on first use with a property editor,
// as Designer's main window makes it.
QDesignerFormEditorInterface* Core();

// The custom widget plugin the form editor loaded for `className`, or nullptr.
QDesignerCustomWidgetInterface* CustomWidgetPlugin(const QString& className);

struct FormWindowDeleter {
    void operator()(QDesignerFormWindowInterface* form) const;
};
using FormWindow = std::unique_ptr<QDesignerFormWindowInterface, FormWindowDeleter>;

// A form window holding the form description `ui`, active in the editor.
FormWindow OpenForm(const QString& ui);
// A form "Form" holding `widgetXml` (one <widget> element) and the custom
// widget entry of TRenderPort.
QString FormAround(const QString& widgetXml);
// The panel as the widget box drops it: the <widget> element of the plugin's
// domXml.
QString DroppedPanelXml();

QWidget* FindWidget(QDesignerFormWindowInterface* form, const QString& name);
QDesignerPropertySheetExtension* PropertySheet(QObject* object);

// One stored property: the element its value is (number, set, font...) and
// the value's text, or for a value of several parts, each part's text.
struct StoredProperty {
    QString kind;
    QString text;
    std::map<QString, QString> parts;
};
// The properties the form description `ui` stores for its widget `name`.
std::map<QString, StoredProperty> StoredProperties(const QString& ui, const QString& name);
// The names of those that `panel`'s own class declares.
std::set<std::string> StoredPanelProperties(const QString& ui, const QString& name,
                                            const QObject* panel);

// The names of the properties `panel`'s own class declares, in order.
std::vector<QString> PanelPropertyNames(const QObject* panel);

// The form description `ui` as QFormBuilder reads it: it makes the panel
// through the plugin and sets each stored property through its setter; the
// class library's controls of the scene window are made as themselves.
std::unique_ptr<QWidget> LoadWithFormBuilder(const QString& ui);

}  // namespace designertest
