#pragma once
// A temporary folder mapped as drive T:, with the publication in T:\pub\
// and the player's data folder (registry, drive C:) inside it as well.

#include "commands/file_command_environment.h"
#include "platform/paths.h"
#include "temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace quarvel::testing {

class FileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        platform::ResetDrives();
        drive_ = folder_.makeFolder("drive");
        folder_.makeFolder("drive/pub");
        platform::MapDrive('T', drive_);
        env_.publicationFolder = "T:\\pub\\";
        env_.busyCursor = [this](bool on) { (on ? busyShown_ : busyHidden_)++; };
        env_.lockAttempts = 3;
        env_.lockRetryDelay = std::chrono::milliseconds(5);
    }
    void TearDown() override { platform::ResetDrives(); }

    std::filesystem::path put(std::string_view name, std::string_view bytes) const {
        return folder_.write("drive/" + std::string(name), bytes);
    }
    std::string contentOf(std::string_view name) const {
        return ReadFile(drive_ / std::string(name));
    }

    TempFolder folder_;
    std::filesystem::path drive_;
    commands::FileCommandEnvironment env_;
    int busyShown_ = 0;
    int busyHidden_ = 0;
};

} // namespace quarvel::testing
