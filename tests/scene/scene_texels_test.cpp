// The texture alpha and the colour conversion, on plain records and values.
#include <gtest/gtest.h>

#include <vector>

#include "MDI_Child.h"

using namespace cls;

namespace {

// Checks two helpers without a window or GL context: one rewrites the alpha bytes of a texture
// record in place, the other turns a colour value into four floats. Expected results are computed
// from the input bytes.
TEST(SetTextureAlpha, SetsTheAlphaOfEveryTexelOfAnRgbaTexture) {
    std::vector<unsigned char> data = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                       10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
    // Four components, 3 by 2 texels: 24 bytes, which the vector owns and the record only points
    // to.
    BMPTexture texture{4, 3, 2, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, data.data()};
    SetTextureAlpha(&texture, 128);
    // Every fourth byte is alpha; the others keep their running number, so i = 5 expects 1 * 3 + 1
    // + 1 = 5.
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i], i % 4 == 3 ? 128 : i / 4 * 3 + i % 4 + 1) << i;
}

TEST(SetTextureAlpha, LeavesOtherTexturesAlone) {
    std::vector<unsigned char> rgb = {1, 2, 3, 4, 5, 6};
    const std::vector<unsigned char> before = rgb;
    BMPTexture texture{3, 2, 1, 0x1907 /* GL_RGB */, 0x1401, rgb.data()};
    SetTextureAlpha(&texture, 128);
    EXPECT_EQ(rgb, before);
    SetTextureAlpha(nullptr, 128);  // nothing to do, nothing to crash on
    BMPTexture empty{4, 0, 0, 0x1908, 0x1401, nullptr};
    SetTextureAlpha(&empty, 128);
}

TEST(ColorToRGBA, BytesBecomeFractionsWithOpaqueAlpha) {
    const struct {
        TColor colour;
        float rgba[4];
    } cases[] = {{clBlack, {0, 0, 0, 1}},
                 {clAqua, {0, 1, 1, 1}},
                 {clSilver, {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
                 {static_cast<TColor>(0x336699), {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1}}};
    for (const auto& c : cases) {
        // Starting at -1, outside the result range, exposes any component left unwritten.
        float rgba[4] = {-1, -1, -1, -1};
        ColorToRGBA(c.colour, rgba);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rgba[i], c.rgba[i]) << std::hex << c.colour;
    }
    // A system colour is resolved to its current value first.
    float face[4];
    ColorToRGBA(clBtnFace, face);
    const std::int32_t rgb = ColorToRGB(clBtnFace);
    // Blue sits in bits 16 to 23 of the resolved colour and lands at index 2.
    EXPECT_FLOAT_EQ(face[2], static_cast<float>((rgb >> 16) & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(face[3], 1.0f);
}

}  // namespace
