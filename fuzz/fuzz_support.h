// What the fuzz targets share: a state like the delivered one, a check that
// aborts (libFuzzer reports it with the input), and a scratch file for the
// readers that take a file name.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace tralkin::fuzz {

inline const SharedState& BaseState() {
    static const SharedState state = [] {
        SharedState s;
        ClearCharacterClasses(s.classes);
        MarkCharacters(s.classes, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        MarkCharacters(s.classes, u"\t\r\n !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\u4e2d");
        LoadEscapeMap(s.escape_map, u"9:116,10:110,13:114,92:92");
        if (auto gbk = CodePage::Open("936")) s.code_page = *gbk;
        return s;
    }();
    return state;
}

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// A file of this process in a scratch folder, rewritten with each input.
inline std::filesystem::path ScratchFile(std::string_view name, std::string_view bytes) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tralkin-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path file = dir / std::string(name);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace tralkin::fuzz
