// Checks what the sanitized run's leak check sees of fontconfig. Run with the
// options scripts/sanitize.sh sets, it looks a font up through the glyph
// engine (which loads its fontconfig configuration and keeps it) and must end
// clean; given "leak" it also drops some fontconfig patterns, as a caller that
// forgot FcPatternDestroy would, and that must be reported.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

#include "glyphs/font_lookup.h"

using namespace winapi;

int main(int argc, char** argv) {
    LOGFONTA font{};
    font.lfHeight = -9;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    if (glyphs::LookupFont(font).file.empty()) {
        std::fputs("fontconfig_leak_probe: no font found\n", stderr);
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0)
        for (int i = 0; i < 10; ++i) {
            FcPattern* lost = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
            (void)lost;  // never destroyed
        }
    return 0;
}
