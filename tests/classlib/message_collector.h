// Collects the message boxes shown while it lives instead of showing them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "classlib/Dialogs.h"

// Installs a sink that appends to boxes, and restores the previous sink on destruction. The sink
// holds this object's address, hence no copying. Nested collectors must end in reverse order.
class MessageCollector {
public:
    struct Box {
        TMessageKind Kind;
        std::string Text;
        bool operator==(const Box&) const = default;
    };

    MessageCollector()
        : previous_(SetMessageSink([this](TMessageKind Kind, const AnsiString& Text) {
              boxes.push_back({Kind, Text});
          })) {}
    ~MessageCollector() { SetMessageSink(std::move(previous_)); }
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    // Declared before previous_, so it exists before the sink that fills it is installed.
    std::vector<Box> boxes;

private:
    TMessageSink previous_;
};
