// Modal message boxes. Every box of the system goes through one sink, so that
// tests can collect the texts instead of blocking on a dialog.
#pragma once

#include <functional>

#include "classlib/System.h"

namespace cls {

// The class library's simple message dialog: the text and an OK button.
void ShowMessage(const AnsiString& Text);

// The application's error box: the message, an error icon and OK.
void ShowErrorBox(const AnsiString& Text);

// A box's kind, and what takes the boxes' texts instead (SetMessageSink).
// @{
enum class TMessageKind { Message, Error };
using TMessageSink = std::function<void(TMessageKind Kind, const AnsiString& Text)>;
// @}

// Routes every following box to `Sink`; an empty sink restores the modal boxes.
// Returns the sink that was installed before.
TMessageSink SetMessageSink(TMessageSink Sink);

// While one of these lives, the modal boxes asked for wait: they are shown, in
// the order asked and one after the other, from the event loop once the last
// of them has gone. For code that runs inside the toolkit's own work (a window
// made while its parent is being shown): a box's modal loop there would run
// events that free what the toolkit is still walking. An installed sink still
// gets every text at once. A box asked for outside, while some wait, comes
// after them.
class TDeferredMessageBoxes {
public:
    TDeferredMessageBoxes();
    ~TDeferredMessageBoxes();
    TDeferredMessageBoxes(const TDeferredMessageBoxes&) = delete;
    TDeferredMessageBoxes& operator=(const TDeferredMessageBoxes&) = delete;
};

}  // namespace cls
