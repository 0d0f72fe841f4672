// A panel subclass in code built as C++17, as a consumer of the package may
// build: the header's destroying operator delete needs C++20, so `delete` of
// such a subclass destroys it at once, also inside its own callbacks. There
// it calls Release(), which waits until the callback and the code that
// called it have returned.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QPointer>
#include <new>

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
    enum Callback { Init, Resize, Paint, MouseDown };
    const struct {
        const char* name;
        Callback deleting;
    } cases[] = {
        {"OnInit", Init}, {"OnResize", Resize}, {"OnPaint", Paint}, {"OnMouseDown", MouseDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t handles = platform::LiveHandleCount();
        QWidget window;
        window.resize(120, 90);
        auto* raw = new Cxx17Panel(&window);
        raw->setGeometry(0, 0, 100, 80);
        QPointer<Cxx17Panel> panel = raw;
        bool asked = false;
        bool aliveAfterAsking = false;
        int callbacksAfter = 0;
        const auto callback = [&](Callback which) {
            if (asked) {
                ++callbacksAfter;
                return;
            }
            if (which != c.deleting) return;
            asked = true;
            raw->Release();
            aliveAfterAsking =
                !panel.isNull() && rptest::AnyContextCurrent() == (which != MouseDown);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        raw->OnInit = [&](cls::TObject*) { callback(Init); };
        raw->OnResize = [&](cls::TObject*) { callback(Resize); };
        raw->OnPaint = [&](cls::TObject*) { callback(Paint); };
        raw->OnMouseDown = [&](cls::TObject*, cls::TMouseButton, cls::TShiftState, int, int) {
            callback(MouseDown);
        };
        window.show();
        if (c.deleting == MouseDown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(10, 10));
        }
        ASSERT_TRUE(testsupport::WaitFor([&] { return panel.isNull(); }));
        EXPECT_TRUE(asked);
        EXPECT_TRUE(aliveAfterAsking);
        EXPECT_EQ(callbacksAfter, 0);
        EXPECT_FALSE(rptest::AnyContextCurrent());
        EXPECT_EQ(platform::LiveHandleCount(), handles);
        EXPECT_TRUE(window.children().isEmpty());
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
