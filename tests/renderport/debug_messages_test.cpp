// The driver's debug messages through OnDebugMessage and debugMessage: each
// one inside the OpenGL call that caused it, on the GUI thread, to the panel
// whose context raised it; none, and no callback in the context, without
// gcf_Debug. On every binding.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <QThread>
#include <stdexcept>
#include <string>
#include <vector>

#include "context_request.h"
#include "panel_test_util.h"

namespace {

using rptest::Apply;
using rptest::ContextRequest;
using rptest::MessageLog;
using rptest::PanelHost;
using RP = TRenderPort;

struct Message {
    cls::TObject* sender = nullptr;
    unsigned source = 0, type = 0, id = 0, severity = 0;
    std::string text;
    bool onGuiThread = false;
};

void Record(std::vector<Message>& into, TRenderPort& panel) {
    panel.OnDebugMessage = [&into](cls::TObject* sender, unsigned source, unsigned type,
                                   unsigned id, unsigned severity, const cls::AnsiString& text) {
        into.push_back(
            {sender, source, type, id, severity, text, QThread::currentThread() == qApp->thread()});
    };
}

const ContextRequest kCoreDebug{
    .major = 3, .minor = 3, .profile = RP::glp_Core, .flags = {RP::gcf_Debug}};

TEST(DebugMessages, AnInvalidEnumInOnPaintIsOneErrorDeliveredBeforeTheCallReturns) {
    struct Case {
        const char* name;
        ContextRequest request;
        bool delivered;
    };
    const Case cases[] = {
        {"core 3.3 debug", kCoreDebug, true},
        {"compatibility 4.5 debug",
         {.major = 4, .minor = 5, .profile = RP::glp_Compatibility, .flags = {RP::gcf_Debug}},
         true},
        {"core 3.3 without gcf_Debug", {.major = 3, .minor = 3, .profile = RP::glp_Core}, false},
        {"legacy call", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        PanelHost host;
        TRenderPort& panel = host.panel();
        Apply(panel, c.request);
        std::vector<Message> messages;
        Record(messages, panel);
        std::size_t beforeCall = 0, afterCall = 0;
        GLenum error = GL_NO_ERROR;
        GLvoid* callback = nullptr;
        GLboolean synchronous = GL_FALSE;
        panel.OnPaint = [&](cls::TObject*) {
            if (afterCall != 0) return;  // the first paint only
            glGetPointerv(GL_DEBUG_CALLBACK_FUNCTION, &callback);
            synchronous = glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS);
            beforeCall = messages.size();
            glEnable(0xFFFF);
            afterCall = messages.size();
            error = glGetError();
        };
        ASSERT_TRUE(host.Show());
        EXPECT_TRUE(log.texts.empty()) << (log.texts.empty() ? "" : log.texts.front());
        // The driver saw the error either way.
        EXPECT_EQ(error, static_cast<GLenum>(GL_INVALID_ENUM));
        if (!c.delivered) {
            EXPECT_EQ(callback, nullptr);
            EXPECT_TRUE(messages.empty());
            continue;
        }
        EXPECT_NE(callback, nullptr);
        EXPECT_EQ(synchronous, GL_TRUE);
        EXPECT_EQ(beforeCall, 0u) << (messages.empty() ? "" : messages.front().text);
        ASSERT_EQ(afterCall - beforeCall, 1u);
        const Message& m = messages[beforeCall];
        EXPECT_EQ(m.type, static_cast<unsigned>(GL_DEBUG_TYPE_ERROR));
        EXPECT_EQ(m.source, static_cast<unsigned>(GL_DEBUG_SOURCE_API));
        EXPECT_EQ(m.sender, &panel);
        EXPECT_TRUE(m.onGuiThread);
        EXPECT_FALSE(m.text.empty());
        // Nothing the panel did itself around the paint raised another one.
        EXPECT_EQ(messages.size(), 1u) << messages.back().text;
    }
}

// Each panel hears its own context's messages, through the event or the
// signal, with every field as the driver passed it; also between
// MakeRenderPortCurrent and MakeRenderPortNotCurrent.
TEST(DebugMessages, EachPanelGetsItsOwnContextsMessagesThroughTheEventOrTheSignal) {
    MessageLog log;
    PanelHost first, second;
    std::vector<Message> heard;
    Record(heard, first.panel());
    QObject::connect(&second.panel(), &RP::debugMessage,
                     [&heard](cls::TObject* sender, unsigned source, unsigned type, unsigned id,
                              unsigned severity, const cls::AnsiString& text) {
                         heard.push_back({sender, source, type, id, severity, text, true});
                     });
    for (PanelHost* host : {&first, &second}) {
        Apply(host->panel(), kCoreDebug);
        ASSERT_TRUE(host->Show());
    }
    ASSERT_TRUE(log.texts.empty()) << log.texts.front();
    ASSERT_TRUE(heard.empty()) << heard.front().text;

    const struct {
        PanelHost* host;
        GLuint id;
        const char* text;
    } inserts[] = {{&second, 7, "second panel"}, {&first, 41, "first panel"}};
    for (const auto& insert : inserts) {
        insert.host->panel().MakeRenderPortCurrent();
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, insert.id,
                             GL_DEBUG_SEVERITY_NOTIFICATION, -1, insert.text);
        ASSERT_EQ(heard.size(), 1u);
        insert.host->panel().MakeRenderPortNotCurrent();
        const Message& m = heard.front();
        EXPECT_EQ(m.sender, &insert.host->panel());
        EXPECT_EQ(m.source, static_cast<unsigned>(GL_DEBUG_SOURCE_APPLICATION));
        EXPECT_EQ(m.type, static_cast<unsigned>(GL_DEBUG_TYPE_MARKER));
        EXPECT_EQ(m.id, insert.id);
        EXPECT_EQ(m.severity, static_cast<unsigned>(GL_DEBUG_SEVERITY_NOTIFICATION));
        EXPECT_EQ(m.text, insert.text);
        heard.clear();
    }
}

// An exception from the handler never unwinds through the driver: the
// OpenGL call returns, and the error box shows it once the event loop runs.
TEST(DebugMessages, AnExceptionOfTheHandlerIsShownAfterTheOpenGlCall) {
    MessageLog log;
    PanelHost host;
    TRenderPort& panel = host.panel();
    Apply(panel, kCoreDebug);
    int calls = 0;
    panel.OnDebugMessage = [&calls](cls::TObject*, unsigned, unsigned, unsigned, unsigned,
                                    const cls::AnsiString& text) {
        ++calls;
        throw std::runtime_error(text);
    };
    ASSERT_TRUE(host.Show());
    panel.MakeRenderPortCurrent();
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 1,
                         GL_DEBUG_SEVERITY_HIGH, -1, "raised in the handler");
    const GLenum error = glGetError();
    panel.MakeRenderPortNotCurrent();
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.texts.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.texts, std::vector<std::string>{"raised in the handler"});
}

}  // namespace

namespace {

// The panel's own queries and reads raise nothing in a debug context: the
// granted format of a panel without stencil, and the capture of a
// multisampled core-profile frame.
TEST(DebugMessages, ThePanelsOwnQueriesAndCapturesRaiseNoError) {
    MessageLog log;
    PanelHost host;
    TRenderPort& panel = host.panel();
    Apply(panel, kCoreDebug);
    panel.SetSamples(4);
    std::vector<Message> messages;
    Record(messages, panel);
    panel.OnPaint = [](cls::TObject*) {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    ASSERT_TRUE(host.Show());
    ASSERT_TRUE(log.texts.empty()) << log.texts.front();
    EXPECT_EQ(panel.GrantedFormat().StencilBits, 0);
    const QImage image = panel.GrabRenderPortImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(0, 0, 255));
    for (const Message& m : messages) ADD_FAILURE() << m.text;
}

}  // namespace
