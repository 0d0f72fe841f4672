// A decorator that passes every call on to what was installed before it and writes down what the
// panel asked: the names of the calls in order, and the records it handed over (palettes, display
// modes). Installed for its lifetime; it stacks on top of the fault decorator.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing.h"

namespace rptest {

class CallRecorder : public platform::Decorator {
public:
    CallRecorder() { platform::InstallDecorator(this); }
    ~CallRecorder() override { platform::InstallDecorator(Next().below()); }
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    std::vector<std::string> calls;
    std::vector<winapi::PIXELFORMATDESCRIPTOR> chosen;  // descriptors handed to ChoosePixelFormat
    std::vector<winapi::PIXELFORMATDESCRIPTOR> described;     // what DescribePixelFormat gave back
    std::vector<std::vector<winapi::PALETTEENTRY>> palettes;  // entries handed to CreatePalette
    std::vector<winapi::WORD> paletteVersions;
    std::vector<winapi::DEVMODEA> displayModes;  // records handed to ChangeDisplaySettingsA
    std::vector<winapi::DWORD> displayFlags;

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c == name ? 1 : 0;
        return n;
    }
    void Clear() { calls.clear(); }

    int ChoosePixelFormat(winapi::HDC dc, const winapi::PIXELFORMATDESCRIPTOR* d) override {
        if (d != nullptr) chosen.push_back(*d);
        return Decorator::ChoosePixelFormat(dc, d);
    }
    int DescribePixelFormat(winapi::HDC dc, int format, winapi::UINT bytes,
                            winapi::PIXELFORMATDESCRIPTOR* d) override {
        const int result = Decorator::DescribePixelFormat(dc, format, bytes, d);
        if (d != nullptr) described.push_back(*d);
        return result;
    }
    winapi::BOOL wglMakeCurrent(winapi::HDC dc, winapi::HGLRC rc) override {
        releasing_ = rc == nullptr && dc == nullptr;
        return Decorator::wglMakeCurrent(dc, rc);
    }
    winapi::HPALETTE CreatePalette(const winapi::LOGPALETTE* p) override {
        if (p != nullptr) {
            paletteVersions.push_back(p->palVersion);
            palettes.emplace_back(p->palPalEntry, p->palPalEntry + p->palNumEntries);
        }
        return Decorator::CreatePalette(p);
    }
    winapi::HPALETTE SelectPalette(winapi::HDC dc, winapi::HPALETTE p,
                                   winapi::BOOL background) override {
        background_ = background != 0;
        return Decorator::SelectPalette(dc, p, background);
    }
    winapi::LONG ChangeDisplaySettingsA(winapi::DEVMODEA* mode, winapi::DWORD flags) override {
        if (mode != nullptr) displayModes.push_back(*mode);
        displayFlags.push_back(flags);
        return Decorator::ChangeDisplaySettingsA(mode, flags);
    }

protected:
    // Every operation is written down by its name (host services are not);
    // a release of the current context and the palette's side are told apart.
    Verdict Before(platform::Op op) override {
        if (!platform::IsOperation(op)) return {};
        std::string name(platform::NameOf(op));
        if (op == platform::Op::wglMakeCurrent && releasing_) name = "wglMakeCurrent(null)";
        if (op == platform::Op::SelectPalette)
            name = background_ ? "SelectPalette(background)" : "SelectPalette(foreground)";
        calls.push_back(std::move(name));
        return {};
    }

private:
    bool releasing_ = false;
    bool background_ = false;
};

}  // namespace rptest
