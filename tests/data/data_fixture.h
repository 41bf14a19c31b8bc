// A fresh in-memory store, an empty saved list and an empty log for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/global.h"
#include "platform/log.h"
#include "platform/settings.h"

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<MemorySettings>();
        store = s.get();
        Prefs::Use(std::move(s));
        Global::m_slimeData = SlimeInfoList{};
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Prefs::Use(nullptr);
        Global::m_slimeData = SlimeInfoList{};
        Log::SetEcho(true);
    }
    // The next start of the game: the list in memory is gone, the store stays.
    void Restart() {
        Global::m_slimeData = SlimeInfoList{};
        Global::loadData();
    }
    MemorySettings* store = nullptr;
};
