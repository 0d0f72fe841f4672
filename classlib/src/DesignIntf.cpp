/*
 * Keeps one process-wide list of registered component classes and answers from it which properties
 * of an object are published and which need storing. Lookups start from the object's own Qt class
 * name and climb through its base classes, then search the properties of the class found. The
 * pointers handed out lead into that list, so they hold only until the next registration changes
 * it.
 */
#include "classlib/DesignIntf.h"

#include <QMetaObject>
#include <algorithm>
#include <cstring>

using namespace cls;

namespace {
std::vector<TRegisteredComponent>& registry() {
    static std::vector<TRegisteredComponent> components;
    return components;
}

// Values compare in the property's own type, so that a default given as an
// int matches an enumeration and a double matches a float.
bool SameValue(const QVariant& Value, QVariant Default) {
    if (Default.metaType() != Value.metaType() && !Default.convert(Value.metaType())) return false;
    return Default == Value;
}
}  // namespace

void cls::RegisterComponents(const AnsiString& Page, const std::vector<TComponentClass>& Classes) {
    auto& components = registry();
    for (const TComponentClass& c : Classes) {
        // Registering a class name again drops the old entry; the new one joins the end under its
        // own page.
        std::erase_if(components, [&](const TRegisteredComponent& r) {
            return r.Class.ClassName == c.ClassName;
        });
        components.push_back({Page, c});
    }
}

const std::vector<TRegisteredComponent>& cls::RegisteredComponents() { return registry(); }

const TComponentClass* cls::RegisteredClassOf(const QObject* Component) {
    if (Component == nullptr) return nullptr;
    // The most derived class is tried first, so an unregistered subclass counts as its nearest
    // registered ancestor.
    for (const QMetaObject* meta = Component->metaObject(); meta != nullptr;
         meta = meta->superClass()) {
        for (const TRegisteredComponent& entry : registry())
            if (entry.Class.ClassName == meta->className()) return &entry.Class;
    }
    return nullptr;
}

const TPublishedProperty* cls::FindPublishedProperty(const QObject* Component, const char* Name) {
    const TComponentClass* registered = RegisteredClassOf(Component);
    if (registered == nullptr || Name == nullptr) return nullptr;
    for (const TPublishedProperty& p : registered->Published)
        if (std::strcmp(p.Name, Name) == 0) return &p;
    return nullptr;
}

bool cls::IsStoredProperty(const QObject* Component, const char* Name) {
    const TPublishedProperty* published = FindPublishedProperty(Component, Name);
    if (published == nullptr) return false;
    // Without a default there is nothing to compare with, so the property is stored.
    if (!published->StoredDefault.isValid()) return true;
    return !SameValue(Component->property(Name), published->StoredDefault);
}
