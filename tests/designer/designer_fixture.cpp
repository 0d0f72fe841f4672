/*
 * Runs Qt Designer's form editor inside the test process and reads back what it saves. Core()
 * builds the one editor, and the plugin lookup, the forms and the property sheets all go through
 * it, so the first of these calls sets it up. The XML helpers compose a form's text and take saved
 * text apart again, so that tests can see which properties were stored. LoadWithFormBuilder takes
 * the other route, building the widgets from the same kind of text with QFormBuilder and no
 * editor.
 */
#include "designer_fixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFormBuilder>
#include <QMetaProperty>
#include <QXmlStreamReader>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QExtensionManager>
#include <algorithm>

#include "classlib/Shape.h"
#include "classlib/StdCtrls.h"

namespace designertest {

namespace {

// QFormBuilder wants the folder that holds the plugins themselves. The library path added in
// Core() is its parent, because Qt looks for the "designer" subfolder on its own.
const QString kPluginFolder = QStringLiteral(RENDERPORT_PLUGIN_ROOT "/designer");

// QFormBuilder with the class library's controls the scene window uses, which
// no plugin offers.
class ControlsFormBuilder : public QFormBuilder {
protected:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = nullptr;
        if (className == u"TCheckBox")
            widget = new TCheckBox(parent);
        else if (className == u"TRadioButton")
            widget = new TRadioButton(parent);
        else if (className == u"TTrackBar")
            widget = new TTrackBar(parent);
        else if (className == u"TShape")
            widget = new TShape(parent);
        else
            return QFormBuilder::createWidget(className, parent, name);
        // The base class names the widgets it creates itself; those made here must be named by
        // hand, or looking them up by name would fail.
        widget->setObjectName(name);
        return widget;
    }
};

// Reads the value of the <property> element the reader has just entered and
// leaves the reader at the property's end.
StoredProperty ReadValue(QXmlStreamReader& xml) {
    StoredProperty property;
    // The reader has then already passed the property's end, so skipping further would swallow the
    // element around it.
    if (!xml.readNextStartElement()) return property;  // an empty <property/>
    property.kind = xml.name().toString();
    QString text;
    // A plain value such as <string>abc</string> ends up in text. A compound one such as
    // <rect><x>0</x></rect> gets the kind "rect" and the part x = "0".
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            const QString part = xml.name().toString();
            // This also consumes the part's end tag, so the next end tag the loop meets is that of
            // the value itself.
            property.parts[part] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            break;  // the value's end
        }
    }
    // Line breaks and indentation between the parts are collected as characters too; trimming
    // removes them.
    property.text = text.trimmed();
    xml.skipCurrentElement();
    return property;
}

}  // namespace

QDesignerFormEditorInterface* Core() {
    // Built at the first call and kept for the rest of the process, as nothing here deletes it.
    // The library path must be added before the editor is created, or its search for plugins would
    // miss the build's folder.
    static QDesignerFormEditorInterface* core = [] {
        // As QT_PLUGIN_PATH=<build>/plugins would: the build's plugins first.
        QCoreApplication::addLibraryPath(QStringLiteral(RENDERPORT_PLUGIN_ROOT));
        QDesignerFormEditorInterface* editor = QDesignerComponents::createFormEditor(nullptr);
        QDesignerComponents::initializePlugins(editor);
        editor->setPropertyEditor(QDesignerComponents::createPropertyEditor(editor, nullptr));
        new QDesignerIntegration(editor, editor);
        return editor;
    }();
    return core;
}

QDesignerCustomWidgetInterface* CustomWidgetPlugin(const QString& className) {
    // A plugin offers either a single widget or a collection of them, so both interfaces are
    // tried. The first widget with the class name wins.
    for (QObject* instance : Core()->pluginInstances()) {
        QList<QDesignerCustomWidgetInterface*> widgets;
        if (auto* single = qobject_cast<QDesignerCustomWidgetInterface*>(instance))
            widgets.push_back(single);
        else if (auto* many = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance))
            widgets = many->customWidgets();
        for (QDesignerCustomWidgetInterface* widget : widgets)
            if (widget->name() == className) return widget;
    }
    return nullptr;
}

// OpenForm creates the form without a parent, so this delete is what ends it.
void FormWindowDeleter::operator()(QDesignerFormWindowInterface* form) const { delete form; }

FormWindow OpenForm(const QString& ui) {
    QDesignerFormWindowManagerInterface* manager = Core()->formWindowManager();
    FormWindow form(manager->createFormWindow(nullptr));
    form->setContents(ui);
    manager->setActiveFormWindow(form.get());
    return form;
}

// The given XML becomes the content of a 400x300 form. It is inserted by a single arg() call, so
// percent signs inside it are left as they are.
QString FormAround(const QString& widgetXml) {
    return QStringLiteral(
               "<ui version=\"4.0\"><class>Form</class>"
               "<widget class=\"QWidget\" name=\"Form\"><property name=\"geometry\"><rect><x>0</x>"
               "<y>0</y><width>400</width><height>300</height></rect></property>%1</widget>"
               "<customwidgets><customwidget><class>TRenderPort</class><extends>QWidget</extends>"
               "<header>renderport/RenderPort.h</header></customwidget></customwidgets></ui>")
        .arg(widgetXml);
}

QString DroppedPanelXml() {
    QDesignerCustomWidgetInterface* plugin = CustomWidgetPlugin(QStringLiteral("TRenderPort"));
    if (plugin == nullptr) return {};
    const QString dom = plugin->domXml();
    // The plugin's XML may have other elements around the widget, which must not be nested in a
    // form. Cutting from the first opening tag to the last closing tag keeps child widgets whole.
    const qsizetype begin = dom.indexOf(QStringLiteral("<widget"));
    const qsizetype end = dom.lastIndexOf(QStringLiteral("</widget>"));
    if (begin < 0 || end < begin) return {};
    // 9 is the length of "</widget>". In <ui><widget>x</widget></ui> begin is 4 and end is 13, so
    // 18 characters are taken: <widget>x</widget>.
    return dom.mid(begin, end + 9 - begin);
}

QWidget* FindWidget(QDesignerFormWindowInterface* form, const QString& name) {
    QWidget* main = form->mainContainer();
    // The search goes through all levels below the main container but does not match the container
    // itself.
    return main != nullptr ? main->findChild<QWidget*>(name) : nullptr;
}

QDesignerPropertySheetExtension* PropertySheet(QObject* object) {
    return qt_extension<QDesignerPropertySheetExtension*>(Core()->extensionManager(), object);
}

std::map<QString, StoredProperty> StoredProperties(const QString& ui, const QString& name) {
    std::map<QString, StoredProperty> stored;
    QXmlStreamReader xml(ui);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"widget" ||
            xml.attributes().value(QStringLiteral("name")) != name)
            continue;
        // Only direct children of the widget are looked at. Nested widgets are skipped whole, so
        // their properties do not mix with this one's.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"property") {
                const QString property = xml.attributes().value(QStringLiteral("name")).toString();
                stored[property] = ReadValue(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        // Stops at the first widget of that name; when there is none, the map comes back empty.
        break;
    }
    return stored;
}

std::set<std::string> StoredPanelProperties(const QString& ui, const QString& name,
                                            const QObject* panel) {
    // Keeps only stored properties that the panel's own class declares, so those inherited from
    // QWidget drop out.
    const std::vector<QString> own = PanelPropertyNames(panel);
    std::set<std::string> names;
    for (const auto& [property, value] : StoredProperties(ui, name))
        if (std::find(own.begin(), own.end(), property) != own.end())
            names.insert(property.toStdString());
    return names;
}

std::vector<QString> PanelPropertyNames(const QObject* panel) {
    std::vector<QString> names;
    const QMetaObject* meta = panel->metaObject();
    // propertyOffset() is the index of the first property declared by the object's own class; the
    // inherited ones come before it.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names.push_back(QString::fromLatin1(meta->property(i).name()));
    return names;
}

std::unique_ptr<QWidget> LoadWithFormBuilder(const QString& ui) {
    ControlsFormBuilder builder;
    builder.setPluginPath({kPluginFolder});
    // The buffer reads from this array without copying it, so the array must outlive the load.
    QByteArray bytes = ui.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The caller owns the loaded widget; the pointer is null when the builder cannot make a form
    // of the text.
    return std::unique_ptr<QWidget>(builder.load(&buffer));
}

}  // namespace designertest
