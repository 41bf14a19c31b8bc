#include "platform/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "shell/res_mgr.h"

namespace fs = std::filesystem;

namespace {
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Leftovers from an earlier process with the same id are removed first.
        root = fs::temp_directory_path() / ("slime-res-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Textures");
        fs::create_directories(root / "Sounds");
        fs::create_directories(root / "Materials");
        // Two RGBA pixels: opaque red, then blue with alpha 128. That alpha is byte 7, which the
        // loading test reads back.
        Image img{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
        ASSERT_TRUE(WritePng((root / "Textures" / "0.png").string(), img));
        AudioClip clip;
        clip.samples = {0, 1000, -1000, 0};
        std::vector<uint8_t> wav;
        EncodeWav(clip, wav);
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before anything loads it.
        std::ofstream(root / "Sounds" / "slime.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        std::ofstream(root / "Materials" / "food.mat")
            << "shader slime\ntexture Textures/0\ncolor 1 0.5 0.25 1\n";
        // A secret outside the asset folder that no saved name may reach.
        std::ofstream(root.parent_path() / "secret.png") << "x";
        // The same names are used in every test, so an entry cached under an earlier root would
        // hide the files just written.
        Resources::ClearCache();
        Resources::SetRoot(root.string());
        Resources::SetGenerator({});
    }
    void TearDown() override {
        fs::remove_all(root);
        Resources::ClearCache();
    }
    fs::path root;
};

TEST_F(ResourcesTest, LoadsEachKindByFolderAndName) {
    auto tex = Resources::LoadTexture("Textures/0");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->image.rgba[7], 128);
    // The pointers are compared, so a second load must return the same object and not an equal
    // copy.
    EXPECT_EQ(Resources::LoadTexture("Textures/0"), tex) << "cached";
    auto clip = Resources::LoadAudio("Sounds/slime");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{0, 1000, -1000, 0}));
    auto mat = Resources::LoadMaterial("Materials/food");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader, "slime");
    // The material finds its texture through the same cache, so it shares the object loaded above.
    EXPECT_EQ(mat->mainTexture, tex);
    EXPECT_EQ(mat->GetColor("_Color"), (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(ResourcesTest, MissingNamesWrongKindsAndEscapesGiveNothing) {
    EXPECT_FALSE(Resources::LoadTexture("Textures/99"));
    // The kind decides which file is looked for, so the existing Textures/0.png does not answer a
    // request for a sound.
    EXPECT_FALSE(Resources::LoadAudio("Textures/0")) << "a picture is not a sound";
    EXPECT_FALSE(Resources::LoadMaterial("Textures/0"));
    EXPECT_FALSE(Resources::LoadTemplate("Prefabs/coin"));
    // Some of these, such as "Textures//0" and "./Textures/0", would lead the file system to an
    // existing picture. They are refused all the same, so each asset has just one accepted name.
    // The others climb out with "..", are absolute, use a backslash or a drive, or are empty.
    for (const char* bad : {"../secret", "Textures/../../secret", "/etc/passwd", "Textures\\0", "",
                            "Textures//0", "./Textures/0", "C:/x"})
        EXPECT_FALSE(Resources::LoadTexture(bad)) << bad;
}

TEST_F(ResourcesTest, TheGeneratorFillsInWhatNoFileProvides) {
    int calls = 0;
    AssetGenerator gen;
    gen.image = [&](std::string_view path, Image& out) {
        // Counting comes before the name check, so refused requests count too. Two names asked for
        // twice each must give two calls, not four.
        ++calls;
        if (path != "Textures/7") return false;
        out = {1, 1, {1, 2, 3, 4}};
        return true;
    };
    Resources::SetGenerator(gen);
    ASSERT_TRUE(Resources::LoadTexture("Textures/7"));
    EXPECT_TRUE(Resources::LoadTexture("Textures/7"));
    EXPECT_FALSE(Resources::LoadTexture("Textures/8"));
    EXPECT_FALSE(Resources::LoadTexture("Textures/8"));
    EXPECT_EQ(calls, 2) << "hits and misses are both remembered";
    // The generator would refuse this name, so the width of 2 can only come from the file.
    EXPECT_EQ(Resources::LoadTexture("Textures/0")->width(), 2) << "files come first";
}

// However many large pictures the asset folder holds, only a budget's worth
// is decoded; the rest come from the generator as if the files were not there.
TEST_F(ResourcesTest, PicturesFromFilesAreDecodedWithinATotalBudget) {
    const Image big{64, 64, std::vector<uint8_t>(64 * 64 * 4, 7)};
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(WritePng((root / "Textures" / (std::to_string(i) + ".png")).string(), big));
    AssetGenerator gen;
    gen.image = [](std::string_view, Image& out) {
        out = {1, 1, {1, 2, 3, 4}};
        return true;
    };
    Resources::SetGenerator(gen);
    const uint64_t before = Resources::SetPictureFileBudget(2 * 64 * 64 * 4 + 8);
    Log::Clear();
    EXPECT_EQ(Resources::LoadTexture("Textures/0")->width(), 2);  // 8 bytes
    EXPECT_EQ(Resources::LoadTexture("Textures/1")->width(), 64);
    EXPECT_EQ(Resources::LoadTexture("Textures/2")->width(), 64);
    EXPECT_EQ(Resources::LoadTexture("Textures/3")->width(), 1) << "past the budget";
    EXPECT_TRUE(Log::Contains("resources: not decoding " + (root / "Textures" / "3.png").string()));
    Resources::ClearCache();  // the budget is spent again from nothing
    EXPECT_EQ(Resources::LoadTexture("Textures/3")->width(), 64);
    Resources::SetPictureFileBudget(before);
}

TEST_F(ResourcesTest, TemplatesAreRegisteredFactories) {
    Resources::RegisterTemplate("Prefabs/coin",
                                [](Scene& s, SceneObject* p) { return s.CreateObject("coin", p); });
    // The template only describes how to build the object, and a scene is needed to spawn one. The
    // spawn has to come before ClearTemplates, as the pointer leads to the registered entry.
    Scene scene;
    const Template* t = Resources::LoadTemplate("Prefabs/coin");
    ASSERT_TRUE(t);
    EXPECT_EQ(scene.Spawn(*t)->name(), "coin");
    Resources::ClearTemplates();
    EXPECT_FALSE(Resources::LoadTemplate("Prefabs/coin"));
}

TEST_F(ResourcesTest, ResMgrLooksInEachKindsFolder) {
    // ResMgr puts the folder in front of the name, so "0" becomes "Textures/0" and reaches the
    // same cached object.
    EXPECT_EQ(ResMgr::GetTexture("0"), Resources::LoadTexture("Textures/0"));
    EXPECT_TRUE(ResMgr::GetAudio("slime"));
    EXPECT_TRUE(ResMgr::GetMaterial("food"));
    EXPECT_FALSE(ResMgr::GetAudio("0")) << "Sounds/0 does not exist";
    EXPECT_FALSE(ResMgr::GetTexture("slime")) << "a sound is not a texture";
    EXPECT_FALSE(ResMgr::GetSprite("0")) << "Sprites/ is not Textures/";
    // With the folder added this would point at the sound's folder, and the ".." part gets it
    // refused before any file is looked for.
    EXPECT_FALSE(ResMgr::GetTexture("../Sounds/slime"));
    EXPECT_FALSE(ResMgr::GetCell("Cell"));
}

// Counts the lines that contain the text anywhere, for checks on a part of a message instead of
// all of it.
int LinesWith(std::string_view text) {
    int n = 0;
    for (auto& l : Log::Lines()) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Asked for every frame, a missing picture is reported once, saying where it
// was looked for.
TEST_F(ResourcesTest, AMissingTextureIsLoggedOnceWithWhereItWasLookedFor) {
    Log::Clear();
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(Resources::LoadTexture("Textures/99"));
    EXPECT_EQ(Log::Count("resources: no texture 'Textures/99' (no file " + root.string() +
                         "/Textures/99.png, no generator for this kind)"),
              1);
    AssetGenerator gen;
    gen.image = [](std::string_view, Image&) { return false; };
    Resources::SetGenerator(gen);  // a new source: worth one more line
    // The sprite and the texture share one picture file, so asking for both still gives a single
    // new line.
    EXPECT_FALSE(Resources::LoadSprite("Textures/99"));
    EXPECT_FALSE(Resources::LoadTexture("Textures/99"));
    EXPECT_EQ(LinesWith("Textures/99.png, the generator has none)"), 1);
}

TEST_F(ResourcesTest, ARefusedNameIsLoggedOncePerKindWithTheFolderItWouldLeave) {
    Log::Clear();
    struct Case {
        const char* kind;
        // The loaders return different types, so each is wrapped in a lambda that gives a bool.
        // Without captures the lambdas convert to plain function pointers.
        bool (*load)(const char*);
    } cases[] = {
        {"texture", [](const char* p) { return bool(Resources::LoadTexture(p)); }},
        {"sprite", [](const char* p) { return bool(Resources::LoadSprite(p)); }},
        {"material", [](const char* p) { return bool(Resources::LoadMaterial(p)); }},
        {"sound", [](const char* p) { return bool(Resources::LoadAudio(p)); }},
        {"template", [](const char* p) { return Resources::LoadTemplate(p) != nullptr; }},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(c.load("Textures/../../secret"));
        // The second identical request must add no line. The count of one is per kind, so a
        // refused texture name does not silence the report for a sprite.
        EXPECT_FALSE(c.load("Textures/../../secret"));
        EXPECT_EQ(LinesWith(std::string("resources: refused ") + c.kind +
                            " name 'Textures/../../secret' (it holds a '.' or '..' part; names "
                            "stay inside the asset folder " +
                            root.string() + ")"),
                  1)
            << c.kind;
    }
    // The length is given because a plain C string would end at the NUL. "Textures/" is 9
    // characters, and the NUL and the x make 11.
    EXPECT_FALSE(Resources::LoadTexture(std::string_view("Textures/\0x", 11)));
    EXPECT_EQ(LinesWith("refused texture name 'Textures/\\x00x' (it holds a NUL"), 1)
        << "unprintable bytes are shown, not written raw";
}

TEST_F(ResourcesTest, BadMaterialLinesAreLoggedWithTheirNumberAndFile) {
    std::ofstream(root / "Materials" / "odd.mat") << "shader slime\n"
                                                     "colour 1 0 0 1\n"
                                                     "# a comment, then an empty line\n"
                                                     "\n"
                                                     "color 1 x 0 1\n"
                                                     "texture Textures/none\n"
                                                     "texture\n"
                                                     "tint 0.5 0.5 0.5 1\n";
    Log::Clear();
    auto mat = Resources::LoadMaterial("Materials/odd");
    ASSERT_TRUE(mat) << "a bad line spoils only itself";
    EXPECT_EQ(mat->shader, "slime");
    EXPECT_EQ(mat->GetColor("_TintColor"), (Color{0.5f, 0.5f, 0.5f, 1}));
    const std::string file = " (in " + root.string() + "/Materials/odd.mat)";
    for (const std::string& line : {
             "resources: material 'odd' line 2: unknown key 'colour'" + file,
             "resources: material 'odd' line 5: 'color' wants four numbers R G B A: 'color 1 x 0 "
             "1'" +
                 file,
             "resources: material 'odd' line 6: no texture 'Textures/none'" + file,
             "resources: material 'odd' line 7: 'texture' without a name" + file,
         })
        EXPECT_EQ(Log::Count(line), 1) << line;
    // The four bad lines are 2, 5, 6 and 7, and nothing else in the file may be reported.
    EXPECT_EQ(LinesWith("resources: material 'odd'"), 4) << "comments and empty lines are fine";
    Resources::LoadMaterial("Materials/odd");
    EXPECT_EQ(LinesWith("resources: material 'odd'"), 4) << "a cached material is not read again";
}

TEST(WavTest, RejectsWhatIsNot16BitPcm) {
    AudioClip c;
    EXPECT_FALSE(DecodeWav({}, c));
    // 44 bytes is the size of a plain WAV header, so this input is long enough and must be refused
    // for its content.
    EXPECT_FALSE(DecodeWav(std::vector<uint8_t>(44, 0), c));
    AudioClip stereo;
    stereo.channels = 2;
    stereo.sampleRate = 44100;
    // Four samples in two channels are two moments of sound, so the length is 2 / 44100 s and not
    // 4 / 44100 s.
    stereo.samples = {1, -1, 2, -2};
    std::vector<uint8_t> bytes;
    EncodeWav(stereo, bytes);
    ASSERT_TRUE(DecodeWav(bytes, c));
    EXPECT_EQ(c.channels, 2);
    EXPECT_FLOAT_EQ(c.length(), 2.0f / 44100);
    bytes.resize(bytes.size() - 3);  // data chunk claims more than there is
    EXPECT_FALSE(DecodeWav(bytes, c));
}
}  // namespace

// The browser's data file: its files are read from memory, before the disk's.
TEST(MountPackTest, ItsFilesAreReadInPlaceOfTheDisks) {
    Resources::UnmountPacks();
    Resources::ClearCache();
    Resources::SetRoot("/no-such-folder");
    Resources::SetGenerator({});
    const std::string mat = "shader slime\ncolor 1 0.5 0.25 1\n";
    const std::string pack = "slimepack\n" + std::to_string(mat.size()) +
                             " Materials/food.mat\n3 ads.json\n\n" + mat + "{ }";
    std::string why;
    ASSERT_TRUE(Resources::MountPack(pack, "/no-such-folder", &why)) << why;
    auto m = Resources::LoadMaterial("Materials/food");
    ASSERT_TRUE(m) << "an asset load finds it, though no folder of it exists";
    EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0.5f, 0.25f, 1}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Resources::ReadFile("/no-such-folder/ads.json", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{ }");
    EXPECT_FALSE(Resources::ReadFile("/no-such-folder/ads.json", bytes, 2, &why));
    EXPECT_EQ(why, "more than 2");
    EXPECT_FALSE(Resources::ReadFile("/no-such-folder/other.json", bytes));
    Resources::UnmountPacks();
    Resources::ClearCache();
}

TEST(MountPackTest, APackThatIsNotOneKeepsNoneOfItsFiles) {
    const struct {
        std::string pack, why;
    } cases[] = {
        {"", "it does not start with 'slimepack'"},
        {"slimepack\n2 a", "its list of files has no end"},
        {"slimepack\n2 a\nx2 b\n\naaxx", "a line of its list is not '<bytes> <name>'"},
        {"slimepack\n2\n\naa", "a line of its list is not '<bytes> <name>'"},
        {"slimepack\n2 a\n2 ../b\n\naabb",
         "the name '../b' is refused (it holds a '.' or '..' part)"},
        {"slimepack\n2 a\n99999999999 b\n\naa", "its files run past its end"},
        {"slimepack\n2 a\n\naab", "its files and its length disagree"},
    };
    for (const auto& c : cases) {
        Resources::UnmountPacks();
        std::string why;
        EXPECT_FALSE(Resources::MountPack(c.pack, "/m", &why)) << c.pack;
        EXPECT_EQ(why, c.why) << c.pack;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(Resources::ReadFile("/m/a", bytes)) << "nothing kept of " << c.pack;
    }
}
