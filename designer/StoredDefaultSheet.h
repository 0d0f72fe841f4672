// The storage rule in Designer. Designer writes a property into the form
// when its property sheet calls it changed; for the published properties of a
// registered component this sheet calls a property changed exactly when the
// form description must hold it (classlib's IsStoredProperty), and leaves
// every other property and every other question to Designer's own sheet.
#pragma once

#include <QPointer>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionFactory>

class StoredDefaultSheet : public QObject, public QDesignerPropertySheetExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerPropertySheetExtension)

public:
    // `designerSheet` is Designer's own sheet of `component`.
    StoredDefaultSheet(QObject* component, QObject* designerSheet, QObject* parent);

    int count() const override;
    int indexOf(const QString& name) const override;
    QString propertyName(int index) const override;
    QString propertyGroup(int index) const override;
    void setPropertyGroup(int index, const QString& group) override;
    bool hasReset(int index) const override;
    bool reset(int index) override;
    bool isVisible(int index) const override;
    void setVisible(int index, bool visible) override;
    bool isAttribute(int index) const override;
    void setAttribute(int index, bool attribute) override;
    QVariant property(int index) const override;
    void setProperty(int index, const QVariant& value) override;
    bool isChanged(int index) const override;
    void setChanged(int index, bool changed) override;
    bool isEnabled(int index) const override;

private:
    QDesignerPropertySheetExtension* designer() const;
    bool isPublished(int index) const;

    QPointer<QObject> component_;
    QPointer<QObject> designerSheet_;
};

// Gives registered components the sheet above, in front of Designer's own
// factory, which it asks for the sheet to wrap.
class StoredDefaultSheetFactory : public QExtensionFactory {
    Q_OBJECT

public:
    explicit StoredDefaultSheetFactory(QExtensionManager* manager);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;

private:
    mutable bool askingDesigner_ = false;
};
