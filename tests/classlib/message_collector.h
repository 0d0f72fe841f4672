// Collects the message boxes shown while it lives instead of showing them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "classlib/Dialogs.h"

// Makes itself the message sink when constructed, appends the kind and text of each box to
// `boxes`, and reinstates the replaced sink when destroyed, so nested collectors must end in
// reverse order.
class MessageCollector {
public:
    struct Box {
        cls::TMessageKind Kind;
        std::string Text;
        bool operator==(const Box&) const = default;
    };

    MessageCollector()
        : previous_(
              cls::SetMessageSink([this](cls::TMessageKind Kind, const cls::AnsiString& Text) {
                  boxes.push_back({Kind, Text});
              })) {}
    ~MessageCollector() { cls::SetMessageSink(std::move(previous_)); }
    // The installed sink captures `this`: a copy would collect nothing, yet reinstate the former
    // sink again.
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    std::vector<Box> boxes;

private:
    cls::TMessageSink previous_;
};
