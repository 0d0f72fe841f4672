// Where POLYVIEW's start-up time goes: the program's own start-up steps (the
// application object, the frame, the first scene window, the About box,
// showing the frame) made with the program's forms, with a clock reading
// between them, up to the first frame of the scene window. The panel's
// window creation is split at its callbacks: OnPreInit runs just before the
// window is made, OnInit once the context is current and the fonts are built,
// OnPaint for the first frame. Afterwards the fonts are built once more and
// the texture loaded once more, on their own, to show their share.
//
// Prints one "phase milliseconds" line per step; run under a display in a
// folder holding earth.bmp. startup_bench measures the whole start from
// outside; this tells what it is made of.
#include <GL/gl.h>

#include <unistd.h>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "MDI_About.h"
#include "MDI_Child.h"
#include "MDI_Main.h"
#include "classlib/Forms.h"
#include "platform/platform.h"
#include "startup.h"

using namespace cls;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since the process started, from its start time in /proc.
double SinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    std::string field;
    unsigned long long start = 0;
    std::size_t pos = close + 2;
    for (int i = 3; i <= 22; ++i) {
        const auto next = text.find(' ', pos);
        field = text.substr(pos, next - pos);
        pos = next + 1;
        if (i == 22) start = std::stoull(field);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - start * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class Phases {
public:
    Phases() : last_(Clock::now()) {}
    void Mark(const char* phase) {
        const auto now = Clock::now();
        std::printf("%-44s %8.1f\n", phase,
                    std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

private:
    Clock::time_point last_;
};

}  // namespace

int main(int argc, char** argv) {
    std::printf("%-44s %8.1f\n", "process start to main (loading, ~10 ms steps)",
                SinceProcessStart());
    Phases phases;
    TApplication Application(argc, argv);
    phases.Mark("application object");
    KeepLargeBlocksMapped();
    LoadApplicationIcon();
    SubstituteDesignFonts();
    platform::LoadDriverAhead();
    phases.Mark("icon and design fonts");
    auto* frame = new TMain_Form(&Application);
    Main_Form = frame;
    phases.Mark("frame form");
    auto* child = new TChild(&Application);
    Child = child;
    phases.Mark("scene form");
    auto* about = new TAbout(&Application);
    About = about;
    phases.Mark("About box");

    TRenderPort& panel = *child->RenderPort1;
    bool painted = false;
    const TNotifyEvent preInit = panel.OnPreInit, init = panel.OnInit, paint = panel.OnPaint;
    panel.OnPreInit = [&](TObject* Sender) {
        phases.Mark("showing: widgets up to the panel's window");
        preInit(Sender);
    };
    panel.OnInit = [&](TObject* Sender) {
        phases.Mark("context and both fonts (WMCreate)");
        init(Sender);
        phases.Mark("scene set-up with texture (OnInit)");
    };
    panel.OnPaint = [&](TObject* Sender) {
        if (!painted) phases.Mark("up to the first paint");
        paint(Sender);
        if (!painted) {
            glFinish();
            phases.Mark("first frame drawn (OnPaint, glFinish)");
        }
        painted = true;
    };
    platform::PreparePixelFormats();
    phases.Mark("pixel formats (PreparePixelFormats)");
    frame->show();
    QElapsedTimer timer;
    timer.start();
    while (!painted && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    panel.OnPaint = paint;

    // The parts once more, on their own, in the warm process.
    panel.MakeRenderPortCurrent();
    phases.Mark("(settle)");
    panel.Create3DFont();
    phases.Mark("again: outline font (Create3DFont)");
    panel.Create2DFont();
    phases.Mark("again: bitmap font (Create2DFont)");
    if (BMPTexture* texture = panel.LoadBMPTexture("earth.bmp", true)) {
        phases.Mark("again: LoadBMPTexture earth.bmp");
        SetTextureAlpha(texture, 128);
        phases.Mark("again: SetTextureAlpha");
        glTexImage2D(GL_TEXTURE_2D, 0, texture->Components, texture->Width, texture->Height, 0,
                     static_cast<GLenum>(texture->Format), static_cast<GLenum>(texture->Type),
                     texture->Data);
        glFinish();
        phases.Mark("again: glTexImage2D");
        DestroyBMPTexture(texture);
    }
    panel.MakeRenderPortNotCurrent();

    delete about;
    delete child;
    delete frame;
    return 0;
}
