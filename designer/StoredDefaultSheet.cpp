/*
 * Wraps Designer's own property sheet for components of registered classes and changes one answer:
 * whether a published property counts as changed. The factory fetches Designer's sheet through the
 * extension manager and hands it to the wrapper, which forwards the other calls with the same
 * indexes. If that sheet has gone, the forwarders return neutral values such as 0, -1, false or an
 * empty string.
 */
#include "StoredDefaultSheet.h"

#include <QVariant>
#include <QtDesigner/QExtensionManager>

#include "classlib/DesignIntf.h"

using namespace cls;

// Both pointers are guarded and neither object is owned here, so either may be destroyed before
// this sheet.
StoredDefaultSheet::StoredDefaultSheet(QObject* component, QObject* designerSheet, QObject* parent)
    : QObject(parent), component_(component), designerSheet_(designerSheet) {}

// The cast gives null for a destroyed sheet, which is why callers test the result each time.
QDesignerPropertySheetExtension* StoredDefaultSheet::designer() const {
    return qobject_cast<QDesignerPropertySheetExtension*>(designerSheet_.data());
}

// Designer's index means nothing to the class library, so the property is looked up by name. A
// destroyed component has no published properties.
bool StoredDefaultSheet::isPublished(int index) const {
    return component_ &&
           FindPublishedProperty(component_, propertyName(index).toUtf8().constData());
}

int StoredDefaultSheet::count() const { return designer() ? designer()->count() : 0; }

int StoredDefaultSheet::indexOf(const QString& name) const {
    return designer() ? designer()->indexOf(name) : -1;
}

QString StoredDefaultSheet::propertyName(int index) const {
    return designer() ? designer()->propertyName(index) : QString();
}

QString StoredDefaultSheet::propertyGroup(int index) const {
    return designer() ? designer()->propertyGroup(index) : QString();
}

void StoredDefaultSheet::setPropertyGroup(int index, const QString& group) {
    if (designer()) designer()->setPropertyGroup(index, group);
}

bool StoredDefaultSheet::hasReset(int index) const {
    return designer() && designer()->hasReset(index);
}

bool StoredDefaultSheet::reset(int index) { return designer() && designer()->reset(index); }

bool StoredDefaultSheet::isVisible(int index) const {
    return designer() && designer()->isVisible(index);
}

void StoredDefaultSheet::setVisible(int index, bool visible) {
    if (designer()) designer()->setVisible(index, visible);
}

bool StoredDefaultSheet::isAttribute(int index) const {
    return designer() && designer()->isAttribute(index);
}

void StoredDefaultSheet::setAttribute(int index, bool attribute) {
    if (designer()) designer()->setAttribute(index, attribute);
}

QVariant StoredDefaultSheet::property(int index) const {
    return designer() ? designer()->property(index) : QVariant();
}

void StoredDefaultSheet::setProperty(int index, const QVariant& value) {
    if (designer()) designer()->setProperty(index, value);
}

// A published property is changed, for Designer, exactly when the form must
// hold it; edits and resets move it there by its value alone.
bool StoredDefaultSheet::isChanged(int index) const {
    // Designer's own changed flag is not consulted here, so setChanged() cannot alter the answer
    // for a published property.
    if (isPublished(index))
        return IsStoredProperty(component_, propertyName(index).toUtf8().constData());
    return designer() && designer()->isChanged(index);
}

void StoredDefaultSheet::setChanged(int index, bool changed) {
    if (designer()) designer()->setChanged(index, changed);
}

bool StoredDefaultSheet::isEnabled(int index) const {
    return designer() && designer()->isEnabled(index);
}

StoredDefaultSheetFactory::StoredDefaultSheetFactory(QExtensionManager* manager)
    : QExtensionFactory(manager) {}

QObject* StoredDefaultSheetFactory::createExtension(QObject* object, const QString& iid,
                                                    QObject* parent) const {
    // The flag is set only during the nested request below, where returning null lets the manager
    // go on to other factories.
    if (askingDesigner_ || iid != Q_TYPEID(QDesignerPropertySheetExtension) ||
        RegisteredClassOf(object) == nullptr)
        return nullptr;
    // The manager asks every factory in turn; this one stays out of the way
    // while it finds Designer's own sheet.
    askingDesigner_ = true;
    // This re-enters createExtension() on this same factory; without the flag it would recurse
    // without end.
    QObject* designerSheet = extensionManager()->extension(object, iid);
    askingDesigner_ = false;
    // Covers both no sheet at all and an object lacking the interface.
    if (qobject_cast<QDesignerPropertySheetExtension*>(designerSheet) == nullptr) return nullptr;
    return new StoredDefaultSheet(object, designerSheet, parent);
}
