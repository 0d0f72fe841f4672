// The descriptor flags a PFDFlags set asks for.
#pragma once

#include "renderport/RenderPort.h"

using namespace winapi;

// Each member maps to its own PFD_ flag, except that PFD_DOUBLEBUFFER is set
// exactly when f_PFD_SUPPORT_GDI is absent (the f_PFD_DOUBLEBUFFER member is
// not consulted; the setter keeps the two in step anyway).
DWORD DescriptorFlags(TRenderPort::TPFDFlagSet Flags);
