// The descriptor flags a PFDFlags set asks for.
#include "pfd_flags.h"

#include <utility>

using namespace winapi;

// Builds the flag word by testing the set against a table of member and flag pairs, then settles
// double buffering by a rule of its own. A member without a row, such as f_PFD_DOUBLEBUFFER, adds
// nothing.
DWORD DescriptorFlags(TRenderPort::TPFDFlagSet Flags) {
    using F = TRenderPort::TPFDFlags;
    static constexpr std::pair<F, DWORD> kOwnFlag[] = {
        {TRenderPort::f_PFD_DRAW_TO_WINDOW, PFD_DRAW_TO_WINDOW},
        {TRenderPort::f_PFD_DRAW_TO_BITMAP, PFD_DRAW_TO_BITMAP},
        {TRenderPort::f_PFD_SUPPORT_GDI, PFD_SUPPORT_GDI},
        {TRenderPort::f_PFD_SUPPORT_OPENGL, PFD_SUPPORT_OPENGL},
        {TRenderPort::f_PFD_GENERIC_ACCELERATED, PFD_GENERIC_ACCELERATED},
        {TRenderPort::f_PFD_GENERIC_FORMAT, PFD_GENERIC_FORMAT},
        {TRenderPort::f_PFD_NEED_PALETTE, PFD_NEED_PALETTE},
        {TRenderPort::f_PFD_NEED_SYSTEM_PALETTE, PFD_NEED_SYSTEM_PALETTE},
        {TRenderPort::f_PFD_STEREO, PFD_STEREO},
        {TRenderPort::f_PFD_SWAP_LAYER_BUFFERS, PFD_SWAP_LAYER_BUFFERS},
    };
    DWORD flags = 0;
    for (const auto& [member, flag] : kOwnFlag)
        if (Flags.Contains(member)) flags |= flag;
    // An empty set therefore yields PFD_DOUBLEBUFFER alone, and f_PFD_SUPPORT_GDI by itself yields
    // just PFD_SUPPORT_GDI.
    if (!Flags.Contains(TRenderPort::f_PFD_SUPPORT_GDI)) flags |= PFD_DOUBLEBUFFER;
    return flags;
}
