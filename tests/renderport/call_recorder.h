// A backend decorator that passes every call on to the backend installed
// before it and writes down what the panel asked: the names of the calls in
// order, and the records it handed over (palettes, display modes). Installed
// for its lifetime; it stacks on top of the fault decorator.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"

using namespace winapi;

namespace rptest {

class CallRecorder : public platform::Backend {
public:
    CallRecorder() : inner_(platform::CurrentBackend()) { platform::InstallBackend(this); }
    ~CallRecorder() override { platform::InstallBackend(&inner_); }
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    std::vector<std::string> calls;
    std::vector<PIXELFORMATDESCRIPTOR> chosen;      // descriptors handed to ChoosePixelFormat
    std::vector<PIXELFORMATDESCRIPTOR> described;   // what DescribePixelFormat gave back
    std::vector<std::vector<PALETTEENTRY>> palettes;  // entries handed to CreatePalette
    std::vector<WORD> paletteVersions;
    std::vector<DEVMODEA> displayModes;             // records handed to ChangeDisplaySettingsA
    std::vector<DWORD> displayFlags;

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c == name ? 1 : 0;
        return n;
    }
    void Clear() { calls.clear(); }

    HDC GetDC(HWND window) override { return note("GetDC"), inner_.GetDC(window); }
    int ReleaseDC(HWND window, HDC dc) override { return note("ReleaseDC"), inner_.ReleaseDC(window, dc); }
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* d) override {
        note("ChoosePixelFormat");
        if (d != nullptr) chosen.push_back(*d);
        return inner_.ChoosePixelFormat(dc, d);
    }
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* d) override {
        return note("SetPixelFormat"), inner_.SetPixelFormat(dc, format, d);
    }
    int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* d) override {
        note("DescribePixelFormat");
        const int result = inner_.DescribePixelFormat(dc, format, bytes, d);
        if (d != nullptr) described.push_back(*d);
        return result;
    }
    HGLRC wglCreateContext(HDC dc) override { return note("wglCreateContext"), inner_.wglCreateContext(dc); }
    BOOL wglMakeCurrent(HDC dc, HGLRC rc) override {
        note(rc == nullptr && dc == nullptr ? "wglMakeCurrent(null)" : "wglMakeCurrent");
        return inner_.wglMakeCurrent(dc, rc);
    }
    BOOL wglDeleteContext(HGLRC rc) override { return note("wglDeleteContext"), inner_.wglDeleteContext(rc); }
    BOOL wglShareLists(HGLRC a, HGLRC b) override { return note("wglShareLists"), inner_.wglShareLists(a, b); }
    BOOL SwapBuffers(HDC dc) override { return note("SwapBuffers"), inner_.SwapBuffers(dc); }
    HPALETTE CreatePalette(const LOGPALETTE* p) override {
        note("CreatePalette");
        if (p != nullptr) {
            paletteVersions.push_back(p->palVersion);
            palettes.emplace_back(p->palPalEntry, p->palPalEntry + p->palNumEntries);
        }
        return inner_.CreatePalette(p);
    }
    HPALETTE SelectPalette(HDC dc, HPALETTE p, BOOL background) override {
        note(background ? "SelectPalette(background)" : "SelectPalette(foreground)");
        return inner_.SelectPalette(dc, p, background);
    }
    UINT RealizePalette(HDC dc) override { return note("RealizePalette"), inner_.RealizePalette(dc); }
    HGDIOBJ GetStockObject(int index) override { return note("GetStockObject"), inner_.GetStockObject(index); }
    BOOL DeleteObject(HGDIOBJ o) override { return note("DeleteObject"), inner_.DeleteObject(o); }
    BOOL InvalidateRect(HWND w, const RECT* r, BOOL erase) override {
        return note("InvalidateRect"), inner_.InvalidateRect(w, r, erase);
    }
    HFONT CreateFontIndirectA(const LOGFONTA* f) override {
        return note("CreateFontIndirectA"), inner_.CreateFontIndirectA(f);
    }
    int GetObjectA(HGDIOBJ o, int bytes, void* buffer) override {
        return note("GetObjectA"), inner_.GetObjectA(o, bytes, buffer);
    }
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ o) override { return note("SelectObject"), inner_.SelectObject(dc, o); }
    BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD base, FLOAT deviation,
                             FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) override {
        note("wglUseFontOutlinesA");
        return inner_.wglUseFontOutlinesA(dc, first, count, base, deviation, extrusion, format, metrics);
    }
    BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD base) override {
        return note("wglUseFontBitmapsA"), inner_.wglUseFontBitmapsA(dc, first, count, base);
    }
    int GetDeviceCaps(HDC dc, int index) override { return note("GetDeviceCaps"), inner_.GetDeviceCaps(dc, index); }
    LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) override {
        note("ChangeDisplaySettingsA");
        if (mode != nullptr) displayModes.push_back(*mode);
        displayFlags.push_back(flags);
        return inner_.ChangeDisplaySettingsA(mode, flags);
    }
    int StretchDIBits(HDC dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                      const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override {
        note("StretchDIBits");
        return inner_.StretchDIBits(dc, xd, yd, wd, hd, xs, ys, ws, hs, bits, info, usage, rop);
    }

private:
    void note(const char* name) { calls.emplace_back(name); }
    platform::Backend& inner_;
};

}  // namespace rptest
