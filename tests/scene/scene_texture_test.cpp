// The earth texture: uploaded half transparent when earth.bmp can be read,
// the Texture box grayed, unchecked and disabled when it cannot.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <functional>
#include <vector>

#include "scene_fixture.h"

using namespace cls;

using namespace scenetest;

namespace {

// Supplies the earth.bmp that a window reads during its own set-up. Tests therefore write the file
// first and make the window afterwards.
class SceneTexture : public SceneTest {
protected:
    // A texture of one colour as earth.bmp in the working folder.
    void WritePlainTexture(int width, int height, QColor colour) {
        // This format has no alpha channel, so an alpha of 128 found later in the texture can only
        // come from the window's set-up.
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(colour);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the file.
        ASSERT_TRUE(image.save(WorkFile("earth.bmp"), "BMP"));
    }
    void WriteFile(const QByteArray& bytes) {
        // The file is flushed and closed when this object goes out of scope, so the bytes are on
        // disk before a window looks for them.
        QFile file(WorkFile("earth.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Asks about the texture bound in the window's own context. The result is 0 when no image was
    // ever uploaded, which the tests with unusable files rely on.
    static GLint TextureWidth(TChild& window) {
        return WithContext(window, [] {
            GLint width = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            return width;
        });
    }
};

// The margin of 40 over both other channels keeps out grey, however bright, since its channels are
// equal.
bool IsReddish(const unsigned char* p) { return p[0] > p[1] + 40 && p[0] > p[2] + 40; }

TEST_F(SceneTexture, PresentTextureIsUploadedHalfTransparent) {
    MessageLog messages;
    WritePlainTexture(64, 32, QColor(255, 0, 0));
    TChild* window = NewStillWindow();
    EXPECT_TRUE(window->Texture->isEnabled());
    EXPECT_FALSE(window->Texture->Checked());
    EXPECT_FALSE(IsEnabled(*window, GL_TEXTURE_2D));

    const auto upload = WithContext(*window, [] {
        GLint width = 0, height = 0, format = 0, wrapS = 0, wrapT = 0, mag = 0, min = 0, env = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return std::make_tuple(width, height, format, wrapS, wrapT, mag, min, env, texels);
    });
    const auto& [width, height, format, wrapS, wrapT, mag, min, env, texels] = upload;
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_TRUE(format == 4 || format == GL_RGBA) << format;  // four components
    EXPECT_EQ(wrapS, GL_CLAMP);
    EXPECT_EQ(wrapT, GL_CLAMP);
    EXPECT_EQ(mag, GL_LINEAR);
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(env, GL_DECAL);
    int wrong = 0;
    for (std::size_t i = 0; i < texels.size(); i += 4)
        wrong +=
            (texels[i] == 255 && texels[i + 1] == 0 && texels[i + 2] == 0 && texels[i + 3] == 128)
                ? 0
                : 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(SceneTexture, CheckedTextureTintsTheSphere) {
    WritePlainTexture(64, 32, QColor(255, 0, 0));
    TChild* window = NewStillWindow();
    window->AngleY = 0;
    const Image plain = Shown(*window);
    const int w = plain.width, h = plain.height;
    // Shows that nothing is reddish without the texture, so the pixels counted later owe their
    // colour to it.
    EXPECT_EQ(plain.Count(0, h / 2, w, h, IsReddish), 0);

    window->Texture->SetChecked(true);
    EXPECT_TRUE(IsEnabled(*window, GL_TEXTURE_2D));
    const Image textured = Shown(*window);
    // Half the texel's red over the lit grey sphere.
    EXPECT_GT(textured.Count(0, h / 2, w, h, IsReddish), 2000);
    const unsigned char* centre = textured.At(w / 2, h * 2 / 3);
    // The texel alone contributes 255 * 128 / 255 = 128 of red, so the value passes 127 however
    // dark the shading is. Green comes only from the grey beneath.
    EXPECT_GT(centre[0], 127);
    EXPECT_GT(centre[1], 0);  // the shading shows through

    window->Texture->SetChecked(false);
    EXPECT_EQ(Shown(*window).Count(0, h / 2, w, h, IsReddish), 0);
}

// The texels a window's context holds for its texture, as RGBA bytes.
std::vector<unsigned char> Texels(TChild& window) {
    // Every query below needs this context current. It is released again before returning, so the
    // caller is not left with one window's context bound.
    window.RenderPort1->MakeRenderPortCurrent();
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Without a texture both sizes are 0 and the vector is empty. The read is skipped and the
    // caller gets the empty result as the sign for no texture.
    if (!texels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    window.RenderPort1->MakeRenderPortNotCurrent();
    return texels;
}

// Builds what Texels should return for a file of one colour, with the alpha of 128 that the set-up
// gives. With a single colour the order of the rows does not matter.
std::vector<unsigned char> PlainTexels(int width, int height, QColor colour) {
    std::vector<unsigned char> texels;
    for (int i = 0; i < width * height; ++i)
        texels.insert(texels.end(), {static_cast<unsigned char>(colour.red()),
                                     static_cast<unsigned char>(colour.green()),
                                     static_cast<unsigned char>(colour.blue()), 128});
    return texels;
}

// Windows showing the same image hold one texture among them; a window
// opened after the image changed shows the new one beside the old; closing
// windows leaves the others' textures and pictures as they were.
TEST_F(SceneTexture, WindowsShowingOneImageShareItsTexture) {
    WritePlainTexture(64, 32, QColor(255, 0, 0));
    TChild* first = NewStillWindow();
    TChild* second = NewStillWindow();
    const GLint name = GetInteger(*first, GL_TEXTURE_BINDING_2D);
    EXPECT_EQ(GetInteger(*second, GL_TEXTURE_BINDING_2D), name);
    EXPECT_EQ(Texels(*second), PlainTexels(64, 32, QColor(255, 0, 0)));
    EXPECT_EQ(GetInteger(*second, GL_UNPACK_ALIGNMENT), 1);

    WritePlainTexture(32, 16, QColor(0, 0, 255));
    TChild* third = NewStillWindow();
    EXPECT_NE(GetInteger(*third, GL_TEXTURE_BINDING_2D), name);
    EXPECT_EQ(Texels(*third), PlainTexels(32, 16, QColor(0, 0, 255)));

    // The third window covers the second's panel; where Qt paints the
    // panel's frames it paints none of a covered panel.
    second->MDIWindow()->raise();
    second->Texture->SetChecked(true);
    const Image before = Shown(*second);
    delete first;
    RunDeferredDeletes();
    EXPECT_EQ(Texels(*second), PlainTexels(64, 32, QColor(255, 0, 0)));
    EXPECT_EQ(Shown(*second).rgba, before.rgba);
    delete second;
    RunDeferredDeletes();
    EXPECT_EQ(Texels(*third), PlainTexels(32, 16, QColor(0, 0, 255)));

    // With every window of the old image gone, a new one uploads it afresh.
    WritePlainTexture(64, 32, QColor(255, 0, 0));
    TChild* fourth = NewStillWindow();
    EXPECT_EQ(Texels(*fourth), PlainTexels(64, 32, QColor(255, 0, 0)));
    EXPECT_EQ(Texels(*third), PlainTexels(32, 16, QColor(0, 0, 255)));
}

// The window decodes its texture file from the moment its form is built; a
// file changed before the set-up runs (here: a window made while the frame is
// hidden, as at start-up) is read as it is then.
TEST_F(SceneTexture, FileChangedBeforeTheSetUpIsReadAsItIsThen) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<unsigned char> texels;  // empty: no texture
    };
    const Case cases[] = {
        {"rewritten in place, same size", [this] { WritePlainTexture(64, 32, QColor(0, 0, 255)); },
         PlainTexels(64, 32, QColor(0, 0, 255))},
        {"removed", [this] { ASSERT_TRUE(QFile::remove(WorkFile("earth.bmp"))); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePlainTexture(64, 32, QColor(255, 0, 0));
        frame_->hide();
        auto* window = new TChild(frame_);
        ASSERT_EQ(TRenderPortTestPeer::RenderContext(*window->RenderPort1), nullptr)
            << "the set-up ran before the form's constructor returned";
        c.change();
        frame_->show();
        ASSERT_TRUE(WaitFor([window] {
            return TRenderPortTestPeer::RenderContext(*window->RenderPort1) != nullptr;
        }));
        EXPECT_EQ(window->Texture->isEnabled(), !c.texels.empty());
        EXPECT_EQ(Texels(*window), c.texels);
        delete window;
        RunDeferredDeletes();
    }
}

TEST_F(SceneTexture, EarthImageShowsItsColoursOnTheSphere) {
    const QString earth = QDir(previousDirectory()).filePath("earth.bmp");
    if (!QFile::exists(earth))
        GTEST_SKIP() << "no earth.bmp in the test folder (scripts/test.sh puts it there)";
    ASSERT_TRUE(QFile::copy(earth, WorkFile("earth.bmp")));
    TChild* window = NewStillWindow();
    ASSERT_TRUE(window->Texture->isEnabled());
    EXPECT_EQ(TextureWidth(*window), QImage(earth).width());
    window->AngleY = 0;
    window->Texture->SetChecked(true);
    const Image image = Shown(*window);
    const int w = image.width, h = image.height;
    // Oceans and land: blue-dominated and green- or brown-dominated pixels,
    // where the untextured sphere is grey throughout.
    const int bluish = image.Count(
        0, h / 2, w, h, [](const unsigned char* p) { return p[2] > p[0] + 20 && p[2] > p[1]; });
    const int notBluish = image.Count(0, h / 2, w, h, [](const unsigned char* p) {
        return !IsBlack(p) && (p[1] > p[2] + 8 || p[0] > p[2] + 8);
    });
    EXPECT_GT(bluish, 500);
    EXPECT_GT(notBluish, 100);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct UnusableCase {
    const char* name;
    QByteArray bytes;  // empty: no file at all
};

class SceneTextureUnusable : public SceneTexture,
                             public ::testing::WithParamInterface<UnusableCase> {};

// Encodes a proper image in memory and keeps the first half of the bytes. The header is then
// intact and promises 64 rows, but the pixel data ends early.
QByteArray TruncatedBmp() {
    QImage image(64, 64, QImage::Format_RGB888);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.left(bytes.size() / 2);
}

QByteArray EnormousBmp() {
    // A valid 24-bit header claiming 60000 x 60000 pixels, with 16 bytes of pixels.
    QByteArray bytes(54, '\0');
    // Writes a number with its lowest byte first, as BMP headers require: 60000 is 0xEA60 and is
    // stored as 60 EA 00 00.
    auto put32 = [&bytes](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The file size and the pixel offset agree with the real 70 bytes, so only the claimed
    // dimensions are out of proportion.
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    // At three bytes a pixel these dimensions call for 10.8 thousand million bytes, more than a
    // 32-bit size can hold. The window has to refuse the file and carry on.
    put32(18, 60000);
    put32(22, 60000);
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes + QByteArray(16, '\x7f');
}

TEST_P(SceneTextureUnusable, BoxEndsGrayedThenUncheckedAndDisabledWithoutMessage) {
    MessageLog messages;
    if (!GetParam().bytes.isEmpty()) WriteFile(GetParam().bytes);
    TChild* window = NewStillWindow();
    // The full state is compared because the box passes through grayed on the way, and a box left
    // grayed must fail here.
    EXPECT_EQ(window->Texture->State(), cbUnchecked);
    EXPECT_FALSE(window->Texture->isEnabled());
    EXPECT_FALSE(IsEnabled(*window, GL_TEXTURE_2D));
    EXPECT_EQ(TextureWidth(*window), 0);
    EXPECT_TRUE(messages.entries.empty());
    // The rest of the scene is drawn as usual.
    window->AngleY = 0;
    const Image image = Shown(*window);
    EXPECT_GT(image.Count(0, image.height / 2, image.width, image.height, IsLitGrey), 2000);
}

TEST_F(SceneTexture, SetUpAgainWithoutTheFileSwitchesTexturingOffThroughTheBox) {
    WritePlainTexture(64, 32, QColor(255, 0, 0));
    TChild* window = NewStillWindow();
    window->Texture->SetChecked(true);
    ASSERT_TRUE(IsEnabled(*window, GL_TEXTURE_2D));
    ASSERT_TRUE(QFile::remove(WorkFile("earth.bmp")));

    // As when the panel makes its context anew: the set-up runs again.
    std::vector<TCheckBoxState> clicks;
    // Notes the state at the moment of each click, because the grayed step is over by the time the
    // set-up returns.
    QObject::connect(window->Texture, &TCheckBox::Click, window,
                     [&] { clicks.push_back(window->Texture->State()); });
    // The set-up makes GL calls and so needs the window's context current. The 0 is there only
    // because WithContext hands back a value.
    WithContext(*window, [window] {
        window->RenderPort1Init(window->RenderPort1);
        return 0;
    });
    // The box goes from checked to grayed to unchecked, and both steps raise Click. Texturing is
    // switched off along that path.
    EXPECT_EQ(clicks, (std::vector<TCheckBoxState>{cbGrayed, cbUnchecked}));
    EXPECT_FALSE(window->Texture->isEnabled());
    EXPECT_FALSE(IsEnabled(*window, GL_TEXTURE_2D));
}

INSTANTIATE_TEST_SUITE_P(Files, SceneTextureUnusable,
                         ::testing::Values(UnusableCase{"Missing", {}},
                                           UnusableCase{"TextNamedBmp",
                                                        QByteArray("this is not a picture\n")},
                                           UnusableCase{"Truncated", TruncatedBmp()},
                                           UnusableCase{"Enormous", EnormousBmp()}),
                         [](const ::testing::TestParamInfo<UnusableCase>& file) {
                             return std::string(file.param.name);
                         });

}  // namespace
