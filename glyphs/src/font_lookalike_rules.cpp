// Look-alikes for faces that fonts of the old window system's documents name
// and a Linux machine rarely has. Each rule adds families after the named one
// (accept), so the named face still wins where it is installed; the generic
// family of the request comes after these. Families missing here are simply
// passed over by fontconfig.
#include "glyphs/font_lookup.h"

namespace glyphs {

// LoadConfig parses this text on top of the system configuration. Order inside an accept is the
// order of preference: by its rule, a request for Arial with generic sans-serif becomes Arial,
// Liberation Sans, Arimo, Nimbus Sans, sans-serif. The "same" binding gives the added families the
// strength of the name they follow, so they are not ranked as weaker suggestions. An alias tests
// the whole family name, which is why Bodoni Bd BT and Bodoni BT have an entry each. The XML
// declaration must stay the very first characters, with no newline before it, and the text must
// not contain a parenthesis followed by a quote, which would end the literal.
const char* const kLookalikeRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Arial</family>
    <accept><family>Liberation Sans</family><family>Arimo</family><family>Nimbus Sans</family></accept>
  </alias>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <accept><family>Liberation Sans</family><family>Arimo</family><family>Nimbus Sans</family></accept>
  </alias>
  <alias binding="same">
    <family>MS Shell Dlg</family>
    <accept><family>Liberation Sans</family><family>Arimo</family><family>Nimbus Sans</family></accept>
  </alias>
  <alias binding="same">
    <family>Helvetica</family>
    <accept><family>Nimbus Sans</family><family>Liberation Sans</family></accept>
  </alias>
  <alias binding="same">
    <family>Times New Roman</family>
    <accept><family>Liberation Serif</family><family>Tinos</family><family>Nimbus Roman</family></accept>
  </alias>
  <alias binding="same">
    <family>Times</family>
    <accept><family>Nimbus Roman</family><family>Liberation Serif</family></accept>
  </alias>
  <alias binding="same">
    <family>Courier New</family>
    <accept><family>Liberation Mono</family><family>Cousine</family><family>Nimbus Mono PS</family></accept>
  </alias>
  <alias binding="same">
    <family>Courier</family>
    <accept><family>Nimbus Mono PS</family><family>Liberation Mono</family></accept>
  </alias>
  <alias binding="same">
    <family>Brush Script MT</family>
    <accept><family>Z003</family><family>URW Chancery L</family><family>TeX Gyre Chorus</family></accept>
  </alias>
  <alias binding="same">
    <family>Brush Script</family>
    <accept><family>Z003</family><family>URW Chancery L</family><family>TeX Gyre Chorus</family></accept>
  </alias>
  <alias binding="same">
    <family>Monotype Corsiva</family>
    <accept><family>Z003</family><family>URW Chancery L</family><family>TeX Gyre Chorus</family></accept>
  </alias>
  <alias binding="same">
    <family>Bodoni Bd BT</family>
    <accept><family>C059</family><family>Century Schoolbook L</family><family>TeX Gyre Schola</family></accept>
  </alias>
  <alias binding="same">
    <family>Bodoni BT</family>
    <accept><family>C059</family><family>Century Schoolbook L</family><family>TeX Gyre Schola</family></accept>
  </alias>
  <alias binding="same">
    <family>Bodoni MT</family>
    <accept><family>C059</family><family>Century Schoolbook L</family><family>TeX Gyre Schola</family></accept>
  </alias>
  <alias binding="same">
    <family>Century Schoolbook</family>
    <accept><family>C059</family><family>Century Schoolbook L</family><family>TeX Gyre Schola</family></accept>
  </alias>
  <alias binding="same">
    <family>Book Antiqua</family>
    <accept><family>P052</family><family>TeX Gyre Pagella</family></accept>
  </alias>
  <alias binding="same">
    <family>Palatino Linotype</family>
    <accept><family>P052</family><family>TeX Gyre Pagella</family></accept>
  </alias>
  <alias binding="same">
    <family>Bookman Old Style</family>
    <accept><family>URW Bookman</family><family>TeX Gyre Bonum</family></accept>
  </alias>
  <alias binding="same">
    <family>Century Gothic</family>
    <accept><family>URW Gothic</family><family>TeX Gyre Adventor</family></accept>
  </alias>
  <alias binding="same">
    <family>Symbol</family>
    <accept><family>Standard Symbols PS</family></accept>
  </alias>
</fontconfig>
)";

}  // namespace glyphs
