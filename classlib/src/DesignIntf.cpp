#include "classlib/DesignIntf.h"

#include <algorithm>

namespace {
std::vector<TRegisteredComponent>& registry() {
    static std::vector<TRegisteredComponent> components;
    return components;
}
}  // namespace

void RegisterComponents(const AnsiString& Page, const std::vector<TComponentClass>& Classes) {
    auto& components = registry();
    for (const TComponentClass& c : Classes) {
        std::erase_if(components, [&](const TRegisteredComponent& r) {
            return r.Class.ClassName == c.ClassName;
        });
        components.push_back({Page, c});
    }
}

const std::vector<TRegisteredComponent>& RegisteredComponents() { return registry(); }
