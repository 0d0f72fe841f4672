// The handle table. A handle is a number that is never handed out twice, shown
// to callers as an opaque pointer that is never dereferenced: a freed handle
// therefore stays invalid for good, even after its memory slot would have been
// reused, and a stale or forged handle is refused instead of being followed.
#include "handle_table.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace winapi;

namespace platform {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::unique_ptr<HandleObject>> entries;
    // Starts well above the null page and steps by 16 so that handles look
    // like aligned addresses in a debugger and are never null.
    std::uintptr_t next = 0x10000;
};

Table& TheTable() {
    static Table* table = new Table;  // never destroyed: handles may be freed during exit
    return *table;
}

std::uintptr_t Key(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

HANDLE AddHandle(std::unique_ptr<HandleObject> object) {
    if (!object) return nullptr;
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t key = table.next;
    table.next += 16;
    table.entries.emplace(key, std::move(object));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is the table's key, not an address.
    return reinterpret_cast<HANDLE>(key);
}

HandleObject* FindHandle(HANDLE handle, HandleKind kind) {
    if (!handle) return nullptr;
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.entries.find(Key(handle));
    if (found == table.entries.end() || found->second->kind() != kind) return nullptr;
    return found->second.get();
}

bool HandleKindOf(HANDLE handle, HandleKind* kind) {
    if (!handle) return false;
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.entries.find(Key(handle));
    if (found == table.entries.end()) return false;
    if (kind) *kind = found->second->kind();
    return true;
}

bool RemoveHandle(HANDLE handle) {
    std::unique_ptr<HandleObject> object;
    {
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        const auto found = table.entries.find(Key(handle));
        if (found == table.entries.end()) return false;
        object = std::move(found->second);
        table.entries.erase(found);
    }
    // Destroyed outside the lock: an object's destructor may use the table.
    object.reset();
    return true;
}

void ForEachHandle(HandleKind kind, const std::function<void(HANDLE, HandleObject*)>& visit) {
    // Visit a snapshot, so that `visit` may add or remove handles; entries
    // removed by an earlier visit are skipped.
    std::vector<HANDLE> handles;
    {
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        for (const auto& [key, object] : table.entries)
            // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is the table's key.
            if (object->kind() == kind) handles.push_back(reinterpret_cast<HANDLE>(key));
    }
    for (HANDLE handle : handles)
        if (HandleObject* object = FindHandle(handle, kind)) visit(handle, object);
}

std::size_t HandleCount() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return table.entries.size();
}

std::size_t LiveHandleCount() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    std::size_t count = 0;
    for (const auto& entry : table.entries)
        if (entry.second->kind() != HandleKind::StockPalette) ++count;
    return count;
}

std::size_t LiveRenderContextCount() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    std::size_t count = 0;
    for (const auto& entry : table.entries)
        if (entry.second->kind() == HandleKind::RenderContext) ++count;
    return count;
}

}  // namespace platform
