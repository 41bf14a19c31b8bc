// Where a saved picture goes on the desktop, and that it never replaces one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {
// Saves a tiny picture through System::SavePicture and checks the path it reports, the bytes on
// disk and the line it logs. Each test points XDG_PICTURES_DIR or HOME at a scratch folder first,
// since those variables choose the destination. They belong to the whole process, so the fixture
// keeps the real HOME aside and puts it back afterwards.
class SavePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        // The process id keeps test processes that run at the same time apart. Within one process
        // the path repeats, so it is wiped before use.
        root = fs::temp_directory_path() / ("slime-save-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        if (const char* h = std::getenv("HOME")) home = h;
        picture.width = 3;
        picture.height = 2;
        // Six pixels for 3 x 2. Red climbs from 0 to 200 in steps of 40, so no two pixels are
        // alike and a swapped one would show.
        for (int i = 0; i < 6; ++i)
            picture.rgba.insert(picture.rgba.end(), {uint8_t(i * 40), 9, 200, 255});
    }
    void TearDown() override {
        unsetenv("XDG_PICTURES_DIR");
        if (!home.empty()) setenv("HOME", home.c_str(), 1);
        fs::remove_all(root);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    fs::path root;
    std::string home;
    Image picture;
};

TEST_F(SavePictureTest, ANewNameForEveryPictureAndTheEarlierOnesUntouched) {
    const fs::path folder = root / "deep" / "Pictures";  // made on the first save
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    System::SavedPicture first = System::SavePicture("shot.png", picture);
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.download);
    EXPECT_EQ(first.where, (folder / "shot.png").string());
    const std::string firstBytes = Read(first.where);
    // Occupies the next name by hand, so the second save has to step over it to shot-3.png.
    std::ofstream(folder / "shot-2.png") << "someone else's file";

    System::SavedPicture second = System::SavePicture("shot.png", picture);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.where, (folder / "shot-3.png").string());
    EXPECT_EQ(Read(first.where), firstBytes);
    EXPECT_EQ(Read(folder / "shot-2.png"), "someone else's file");
    std::vector<uint8_t> bytes;
    std::string text = Read(second.where);
    bytes.assign(text.begin(), text.end());
    Image back;
    ASSERT_TRUE(DecodePng(bytes, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.rgba, picture.rgba);
    EXPECT_TRUE(Log::Contains("system: saved " + second.where));
}

TEST_F(SavePictureTest, ThePicturesFolderComesFromXdgThenHome) {
    setenv("HOME", root.c_str(), 1);
    // Must outlive the table: the last case keeps a pointer into this string.
    const std::string mine = (root / "mine").string();
    struct Case {
        const char* xdg;  // nullptr: unset
        fs::path folder;
    } cases[] = {
        {nullptr, root / "Pictures"},
        {"relative/Pictures", root / "Pictures"},  // not absolute: ignored
        {"", root / "Pictures"},
        {mine.c_str(), mine},
    };
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_PICTURES_DIR", c.xdg, 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        // The directory part and the space are both dropped: the file lands directly in the chosen
        // folder.
        System::SavedPicture r = System::SavePicture("../x/my slime.png", picture);
        EXPECT_TRUE(r.ok) << (c.xdg ? c.xdg : "unset");
        EXPECT_EQ(fs::path(r.where).parent_path(), c.folder) << (c.xdg ? c.xdg : "unset");
        EXPECT_EQ(fs::path(r.where).filename().string().substr(0, 7), "myslime");
        // Three cases save to root/Pictures; removing it makes each of them create the folder
        // afresh.
        fs::remove_all(c.folder);
    }
}

TEST_F(SavePictureTest, AFolderThatCannotBeMadeOrAnEmptyPictureIsAFailure) {
    // A plain file stands where a parent directory is needed, so nothing can be created below it.
    // The failed result still names the path that was tried.
    std::ofstream(root / "file") << "x";
    const fs::path folder = root / "file" / "Pictures";
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    System::SavedPicture r = System::SavePicture("shot.png", picture);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.where, (folder / "shot.png").string());
    EXPECT_TRUE(Log::Contains("system: could not create " + r.where));

    setenv("XDG_PICTURES_DIR", (root / "ok").c_str(), 1);
    // This folder is usable, so the failure comes from the picture, and no file may be left
    // behind.
    EXPECT_FALSE(System::SavePicture("shot.png", Image{}).ok);
    EXPECT_TRUE(Log::Contains("system: could not encode the picture"));
    EXPECT_FALSE(fs::exists(root / "ok" / "shot.png"));
}
}  // namespace
