// Plays the real game binary through the runner's script and reads the
// outcome from its dumps. Each test gets its own folder (dumps land in it as
// "@/NAME.json" in the script) and its own settings file there.
//
//   class CreatorSession : public Session {};
//   ASSERT_EQ(Play("wait 1.5\ntap SlimeBtn\ndump @/list.json\n"), 0);
//   Json d = Dump("list");
//
// The game runs --verbose, so its debug texts are in Log() with its warnings;
// its log file is dir/slime/log.txt. The test's CMake target defines
// SLIME_BINARY (the slime executable).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("slime-session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) {
            fs::remove_all(dir);
            return;
        }
        // A sanitizer's report from the game only reaches its own stderr.
        std::cerr << "The game's output (kept in " << dir.string() << "):\n" << Log();
    }

    // Runs the script (dumps named "NAME" land in dir/NAME.json); the exit status
    // (124 when it ran past timeLimit).
    int Play(const std::string& script, const std::string& screen = "1080x1920") {
        std::string text = script;
        for (size_t at; (at = text.find("@/")) != std::string::npos;)
            text.replace(at, 2, dir.string() + "/");
        std::ofstream(dir / "script.txt") << text;
        std::string cmd =
            "XDG_STATE_HOME=" + dir.string() + " " +
            (timeLimit > 0 ? "timeout -k 5 " + std::to_string(timeLimit) + " " : std::string()) +
            std::string(SLIME_BINARY) + " --headless --verbose --seed 7 --screen " + screen +
            " --settings " + (dir / "settings.json").string() + " --script " +
            (dir / "script.txt").string() + extraArgs + " > " + (dir / "log.txt").string() +
            " 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // What the game wrote to stdout and stderr (Play keeps only its last run).
    std::string Log() const {
        std::ifstream f(dir / "log.txt");
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    Json Dump(const std::string& name) {
        std::ifstream f(dir / (name + ".json"));
        std::stringstream ss;
        ss << f.rdbuf();
        Json j = Json::parse(ss.str(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << name << " is not a dump";
        return j;
    }
    // A picture the game wrote (a screenshot, a saved painting), decoded.
    static Image Png(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        Image img;
        EXPECT_TRUE(DecodePng(bytes, img)) << p;
        return img;
    }
    static const Json* Object(const Json& dump, const std::string& pathEnd) {
        for (const Json& o : dump["objects"])
            if (o.contains("path")) {
                std::string p = o["path"].get<std::string>();
                if (p.size() >= pathEnd.size() &&
                    p.compare(p.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                    return &o;
            }
        return nullptr;
    }
    static std::string Label(const Json& dump, const std::string& pathEnd) {
        const Json* o = Object(dump, pathEnd);
        return o && o->contains("text") ? (*o)["text"].get<std::string>() : "<none>";
    }
    fs::path dir;
    std::string extraArgs;  // more of the runner's options, each after a space (" --assets DIR")
    int timeLimit = 0;      // seconds the run may take before it is killed (status 124); 0: none
};
