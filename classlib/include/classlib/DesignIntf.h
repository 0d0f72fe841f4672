// Registration of components with the designer: each registered class is
// offered on a page of the designer's component palette.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "classlib/System.h"

struct TComponentClass {
    AnsiString ClassName;
    std::function<QWidget*(QWidget* Parent)> Create;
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
