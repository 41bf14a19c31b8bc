// The kill test's writer: starts as the game starts (the settings file, then
// Global::loadData), says on stdout which version it found, then saves
// versions one after another, as fast as the store writes, until killed.
//
//   save_loop FILE
#include <cstdio>
#include <memory>

#include "data/global.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "save_versions.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop FILE\n");
        return 2;
    }
    Log::SetEcho(false);
    Prefs::Use(std::make_unique<FileSettings>(argv[1]));
    Global::loadData();
    const int found = Saved::Coins();
    const bool same = Global::m_slimeData == SlimeListOfVersion(found);
    std::printf("found %d %s\n", found, same ? "whole" : "torn");
    std::fflush(stdout);
    for (int v = found + 1;; ++v) {
        Saved::SetCoins(v);
        Global::m_slimeData = SlimeListOfVersion(v);
        Global::saveData();
    }
}
