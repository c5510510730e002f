// A temporary program folder for settings tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace tralkin::test {

// Owns a folder under the system temp directory that exists for the object's lifetime: it is
// created by the constructor and removed with everything in it by the destructor. Copying is
// deleted so that only one object ever removes the folder.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // The folder name is two random_device draws joined as decimal text. A clash with an
        // existing folder is not detected, because create_directories also succeeds when the
        // folder is already there.
        path_ = std::filesystem::temp_directory_path() / ("tralkin-config-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // Giving the owner full rights to the folder itself first lets remove_all succeed when a
        // test has made it read-only. The error_code overloads keep a failure here from throwing
        // out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder with exactly one trailing separator, as AppDir is kept.
    std::filesystem::path AppDir() const { return std::filesystem::path(path_.native() + "/"); }
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        // Parent folders are created so that nested names such as "app/Tralkin.ini" work. Binary
        // mode writes the bytes exactly as given, with no line-end translation.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        // A file that cannot be opened yields an empty string, because the stream iterator starts
        // at end of input.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

}  // namespace tralkin::test
