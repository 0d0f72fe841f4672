// A panel deleted from inside one of its callbacks, the way the callback
// safety tests delete it: with `delete`, through QWidget*, or with Release()
// from a subclass built as C++17 (so this header is C++17 too).
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>

#include "form_test_support.h"
#include "panel_test_util.h"
#include "platform/platform.h"

namespace rptest {

enum class Callback { Init, Resize, Paint, MouseDown };

struct DeletionSeen {
    bool gone = false;                // the panel was destroyed, in time
    bool asked = false;               // the callback ran and deleted it
    bool aliveAfterAsking = false;    // the panel was still there right after
    bool contextAfterAsking = false;  // and a context was current
    int callbacksAfter = 0;           // callbacks run after the deletion
    bool contextLeftCurrent = false;  // a context still current once it went
    bool childrenLeft = false;        // the window still held children
    bool handlesLeft = false;         // the binding held more handles than before
};

// Makes a panel in a window of its own (`make`, given the window), calls
// `remove` with it in its `which` callback (a click for MouseDown) and waits
// until the panel is gone.
inline DeletionSeen DeleteInCallback(const std::function<TRenderPort*(QWidget*)>& make,
                                     Callback which,
                                     const std::function<void(TRenderPort*)>& remove) {
    DeletionSeen seen;
    const std::size_t handles = platform::LiveHandleCount();
    QWidget window;
    window.resize(120, 90);
    TRenderPort* panel = make(&window);
    panel->setGeometry(0, 0, 100, 80);
    QPointer<TRenderPort> alive = panel;
    const auto callback = [&seen, &alive, panel, which, &remove](Callback called) {
        if (seen.asked) {
            ++seen.callbacksAfter;
            return;
        }
        if (called != which) return;
        seen.asked = true;
        remove(panel);
        // The callback goes on with its panel and context as they were.
        seen.aliveAfterAsking = !alive.isNull();
        seen.contextAfterAsking = AnyContextCurrent();
        glClear(GL_COLOR_BUFFER_BIT);
    };
    panel->OnInit = [callback](cls::TObject*) { callback(Callback::Init); };
    panel->OnResize = [callback](cls::TObject*) { callback(Callback::Resize); };
    panel->OnPaint = [callback](cls::TObject*) { callback(Callback::Paint); };
    panel->OnMouseDown = [callback](cls::TObject*, cls::TMouseButton, cls::TShiftState, int, int) {
        callback(Callback::MouseDown);
    };
    window.show();
    if (which == Callback::MouseDown && QTest::qWaitForWindowExposed(&window))
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
    seen.gone = testsupport::WaitFor([&] { return alive.isNull(); });
    seen.contextLeftCurrent = AnyContextCurrent();
    seen.childrenLeft = !window.children().isEmpty();
    if (!alive.isNull()) delete alive.data();  // before the callbacks' captures go
    seen.handlesLeft = platform::LiveHandleCount() != handles;
    return seen;
}

// What a deletion deferred until the callback has returned leaves: the
// callback went on with its panel (and its context, where it has one), no
// callback ran afterwards, and the panel took its context and handles along.
inline void ExpectDeferredDeletion(const DeletionSeen& seen, Callback which) {
    EXPECT_TRUE(seen.gone);
    EXPECT_TRUE(seen.asked);
    EXPECT_TRUE(seen.aliveAfterAsking);
    EXPECT_EQ(seen.contextAfterAsking, which != Callback::MouseDown);
    EXPECT_EQ(seen.callbacksAfter, 0);
    EXPECT_FALSE(seen.contextLeftCurrent);
    EXPECT_FALSE(seen.childrenLeft);
    EXPECT_FALSE(seen.handlesLeft);
}

}  // namespace rptest
