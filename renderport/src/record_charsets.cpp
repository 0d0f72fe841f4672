#include "record_charsets.h"

#include <new>
#include <unordered_map>

namespace renderport::record_charsets {
namespace {

// Used on the user-interface thread only, as the records are.
std::unordered_map<const void*, winapi::BYTE>& Charsets() {
    static std::unordered_map<const void*, winapi::BYTE> charsets;
    return charsets;
}

}  // namespace

void Remember(const void* Record, winapi::BYTE Charset) {
    if (Record == nullptr) return;
    try {
        Charsets()[Record] = Charset;
    } catch (const std::bad_alloc&) {
        Charsets().erase(Record);  // no room: the record reads as Windows-1252
    }
}

void Forget(const void* Record) { Charsets().erase(Record); }

winapi::BYTE Of(const void* Record) {
    const auto it = Charsets().find(Record);
    return it != Charsets().end() ? it->second : winapi::ANSI_CHARSET;
}

}  // namespace renderport::record_charsets
