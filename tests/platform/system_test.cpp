// What the system calls accept: only web addresses are opened, and a saved
// picture's name cannot leave its folder.
#include "platform/system.h"

#include <gtest/gtest.h>

#include "platform/log.h"

namespace {
TEST(SystemTest, OpensOnlyWebAddresses) {
    for (const char* ok :
         {"https://example.org/app?id=3", "http://example.org", "HTTPS://Example.org/x"})
        EXPECT_TRUE(System::IsWebAddress(ok)) << ok;
    for (const char* bad :
         {"", "https://", "javascript:alert(1)", "file:///etc/passwd", "market://details?id=x",
          "https://a b", "https://a\"b", "https://a\nb", " https://a", "ftp://x"})
        EXPECT_FALSE(System::IsWebAddress(bad)) << bad;
    EXPECT_FALSE(System::IsWebAddress("https://" + std::string(3000, 'a')));
    EXPECT_FALSE(System::OpenUrl("javascript:alert(1)"));  // refused before anything starts
}

TEST(SystemTest, PictureNamesStayFileNames) {
    EXPECT_EQ(System::SafeFileName("slime.png"), "slime.png");
    EXPECT_EQ(System::SafeFileName("../../etc/my slime!.png"), "myslime.png");
    EXPECT_EQ(System::SafeFileName("C:\\x\\shot"), "shot.png");
    EXPECT_EQ(System::SafeFileName("...hidden.png"), "hidden.png");
    EXPECT_EQ(System::SafeFileName(""), "picture.png");
    EXPECT_EQ(System::SafeFileName("/"), "picture.png");
}

TEST(SystemTest, ARefusedAddressIsNamedInTheLog) {
    Log::Clear();
    EXPECT_FALSE(System::OpenUrl("market://details?id=x\n"));
    EXPECT_TRUE(
        Log::Contains("system: refused to open 'market://details?id=x\\x0a': not an http "
                      "or https address"));
}
}  // namespace
