// The handle table refuses what is not a live handle of the kind asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "handle_table.h"
#include "platform/platform.h"

using namespace winapi;

namespace {

using platform::HandleKind;
using platform::HandleObject;

// Each caller passes the returned pointer straight to AddHandle, so a test keeps only the HANDLE
// and reaches the object through the table.
std::unique_ptr<HandleObject> Object(HandleKind kind) {
    return std::make_unique<HandleObject>(kind);
}

TEST(HandleTable, FreedAndForeignHandlesAreRefused) {
    // Other handles may be live already, so the count is only compared with this baseline: one
    // more after the add, the same again at the end.
    const std::size_t before = platform::LiveHandleCount();
    HANDLE palette = platform::AddHandle(Object(HandleKind::Palette));
    ASSERT_NE(palette, nullptr);
    EXPECT_NE(platform::FindHandle(palette, HandleKind::Palette), nullptr);
    EXPECT_EQ(platform::FindHandle(palette, HandleKind::Font), nullptr) << "another kind";
    EXPECT_EQ(platform::LiveHandleCount(), before + 1);

    EXPECT_TRUE(platform::RemoveHandle(palette));
    EXPECT_FALSE(platform::RemoveHandle(palette));
    EXPECT_EQ(platform::FindHandle(palette, HandleKind::Palette), nullptr);
    HandleKind kind{};
    EXPECT_FALSE(platform::HandleKindOf(palette, &kind));

    // A new object never gets a freed handle back.
    HANDLE next = platform::AddHandle(Object(HandleKind::Palette));
    // Both objects are palettes. Were the value reused, the stale handle would pass the kind check
    // and find the new object, so the lookup is repeated while next is live.
    EXPECT_NE(next, palette);
    EXPECT_EQ(platform::FindHandle(palette, HandleKind::Palette), nullptr);
    platform::RemoveHandle(next);

    // The address of a local is not null, yet AddHandle never returned it.
    int local = 0;
    EXPECT_EQ(platform::FindHandle(reinterpret_cast<HANDLE>(&local), HandleKind::Palette), nullptr);
    EXPECT_EQ(platform::FindHandle(nullptr, HandleKind::Palette), nullptr);
    EXPECT_EQ(platform::LiveHandleCount(), before);
}

TEST(HandleTable, VisitorsMayFreeWhatTheyVisit) {
    std::vector<HANDLE> fonts;
    for (int i = 0; i < 5; ++i) fonts.push_back(platform::AddHandle(Object(HandleKind::Font)));
    HANDLE palette = platform::AddHandle(Object(HandleKind::Palette));
    int visited = 0;
    platform::ForEachHandle(HandleKind::Font, [&](HANDLE handle, HandleObject* object) {
        EXPECT_EQ(object->kind(), HandleKind::Font);
        if (std::find(fonts.begin(), fonts.end(), handle) == fonts.end()) return;  // not ours
        // The first of our fonts to be visited removes all five, itself included, so the count
        // stops at 1 instead of 5. The object's kind is read before that.
        ++visited;
        // Freeing the others as well: they are not visited any more.
        for (HANDLE font : fonts) platform::RemoveHandle(font);
    });
    EXPECT_EQ(visited, 1);
    for (HANDLE font : fonts) EXPECT_EQ(platform::FindHandle(font, HandleKind::Font), nullptr);
    EXPECT_TRUE(platform::RemoveHandle(palette));
}

}  // namespace
