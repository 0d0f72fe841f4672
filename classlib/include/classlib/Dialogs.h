// Modal message boxes. Every box of the system goes through one sink, so that
// tests can collect the texts instead of blocking on a dialog.
#pragma once

#include <functional>

#include "classlib/System.h"

// The class library's simple message dialog: the text and an OK button.
void ShowMessage(const AnsiString& Text);

// The application's error box: the message, an error icon and OK.
void ShowErrorBox(const AnsiString& Text);

enum class TMessageKind { Message, Error };
using TMessageSink = std::function<void(TMessageKind Kind, const AnsiString& Text)>;

// Routes every following box to `Sink`; an empty sink restores the modal boxes.
// Returns the sink that was installed before.
TMessageSink SetMessageSink(TMessageSink Sink);
