// What the system calls accept: only web addresses are opened, and a saved
// picture's name cannot leave its folder.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/app.h"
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

// The desktop asks the environment, unless the runner's flag (or a test) said.
// Last in the file: once set, the process keeps the answer.
TEST(SystemTest, ReducedMotionComesFromTheEnvironmentOrTheRunnersFlag) {
    struct Case {
        const char* env;  // nullptr: unset
        bool reduced;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.env)
            ::setenv("SLIME_REDUCED_MOTION", c.env, 1);
        else
            ::unsetenv("SLIME_REDUCED_MOTION");
        EXPECT_EQ(System::PrefersReducedMotion(), c.reduced) << (c.env ? c.env : "unset");
    }

    AppOptions o;
    std::string err;
    char a0[] = "slime", a1[] = "--headless", a2[] = "--reduced-motion", a3[] = "--no-save";
    char* argv[] = {a0, a1, a2, a3};
    ASSERT_TRUE(ParseAppOptions(4, argv, o, err)) << err;
    EXPECT_TRUE(o.reducedMotion);
    ::setenv("SLIME_REDUCED_MOTION", "0", 1);
    EXPECT_EQ(RunApp(o, [](Scene&) {}), 0);
    EXPECT_TRUE(System::PrefersReducedMotion()) << "the flag wins over the environment";
    System::SetReducedMotion(false);
    ::unsetenv("SLIME_REDUCED_MOTION");
}
}  // namespace
