// Registration of components with the designer: each registered class is
// offered on a page of the designer's component palette, with its published
// properties and the stored default of each.
#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "classlib/System.h"

namespace cls {

// A published property and its stored default: the value for which a form
// description leaves the property out, so that reading the form keeps what
// the constructor set. A property without a stored default (an invalid
// QVariant) is written whatever it holds.
struct TPublishedProperty {
    const char* Name;
    QVariant StoredDefault;
};

struct TComponentClass {
    AnsiString ClassName;
    // Makes a component of the class for the designer, in design mode.
    std::function<QWidget*(QWidget* Parent)> Create;
    std::vector<TPublishedProperty> Published;
};

struct TRegisteredComponent {
    AnsiString Page;
    TComponentClass Class;
};

// Puts `Classes` on the palette page `Page`. Registering a class again
// replaces its earlier entry.
void RegisterComponents(const AnsiString& Page, const std::vector<TComponentClass>& Classes);

// Everything registered so far, in the order of registration.
const std::vector<TRegisteredComponent>& RegisteredComponents();

// The registered class that `Component` is of (its own class or the nearest
// registered ancestor), or nullptr.
const TComponentClass* RegisteredClassOf(const QObject* Component);

// The published property `Name` of `Component`'s registered class, or nullptr.
const TPublishedProperty* FindPublishedProperty(const QObject* Component, const char* Name);

// The storage rule of form descriptions: whether the published property `Name`
// of `Component` is written, which is when it has no stored default or holds
// another value. False for a property that is not published.
bool IsStoredProperty(const QObject* Component, const char* Name);

}  // namespace cls
