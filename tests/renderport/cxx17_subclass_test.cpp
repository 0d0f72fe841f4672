// A panel subclass in code built as C++17, as a consumer of the package may
// build: the header's destroying operator delete needs C++20, so `delete` of
// such a subclass destroys it at once, also inside its own callbacks. There
// it calls Release(), which waits until the callback and the code that
// called it have returned.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QPointer>
#include <new>

#include "deleting_callback.h"
#include "form_test_support.h"
#include "panel_test_util.h"
#include "platform/platform.h"

static_assert(__cplusplus == 201703L, "this file is built as C++17");
// The header declares the panel's deferring delete only where it can (clang
// implements the language part in C++17 too, the library part is C++20).
#if defined(__cpp_impl_destroying_delete) && defined(__cpp_lib_destroying_delete)
#error "C++17 has no std::destroying_delete_t"
#endif

namespace {

class Cxx17Panel : public TRenderPort {
public:
    using TRenderPort::TRenderPort;
};

TEST(Cxx17Subclass, ReleaseInItsCallbackDestroysItOnceTheCallbackHasReturned) {
    using rptest::Callback;
    const struct {
        const char* name;
        Callback deleting;
    } cases[] = {{"OnInit", Callback::Init},
                 {"OnResize", Callback::Resize},
                 {"OnPaint", Callback::Paint},
                 {"OnMouseDown", Callback::MouseDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rptest::DeletionSeen seen =
            rptest::DeleteInCallback([](QWidget* window) { return new Cxx17Panel(window); },
                                     c.deleting, [](TRenderPort* panel) { panel->Release(); });
        rptest::ExpectDeferredDeletion(seen, c.deleting);
    }
}

TEST(Cxx17Subclass, ReleaseOutsideTheCallbacksDeletesAtOnce) {
    const std::size_t handles = platform::LiveHandleCount();
    QWidget window;
    window.resize(64, 48);
    auto* raw = new Cxx17Panel(&window);
    raw->setGeometry(0, 0, 32, 24);
    window.show();
    ASSERT_TRUE(testsupport::WaitFor([&] { return platform::LiveHandleCount() > handles; }));
    QPointer<Cxx17Panel> panel = raw;
    raw->Release();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(platform::LiveHandleCount(), handles);
}

}  // namespace
