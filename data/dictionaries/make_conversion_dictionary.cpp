// Turns OpenCC's plain-text dictionaries ("key<TAB>candidate candidate ...")
// into a text dictionary: an empty line, a key line and a content line per
// entry, UTF-8 with a byte-order mark so that a reader in any ANSI code page
// takes the Chinese texts as they are. The first candidate is the conversion
// OpenCC itself uses by default.
//
//   make_conversion_dictionary OUTPUT INPUT...
//
// Later inputs win for an equal key (the reader keeps the last pair), so the
// phrase list goes after the character list.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_conversion_dictionary OUTPUT INPUT...\n";
        return 2;
    }
    const std::string output = argv[1];
    const std::string temporary = output + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "make_conversion_dictionary: cannot write " << temporary << "\n";
        return 1;
    }
    out << "\xEF\xBB\xBF";
    long entries = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "make_conversion_dictionary: cannot read " << argv[i] << "\n";
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            const auto tab = line.find('\t');
            if (tab == std::string::npos || tab == 0) continue;
            std::string key = line.substr(0, tab);
            std::string content = line.substr(tab + 1);
            const auto blank = content.find(' ');
            if (blank != std::string::npos) content.resize(blank);
            if (content.empty()) continue;  // an empty content line would be skipped by readers
            out << "\r\n" << key << "\r\n" << content << "\r\n";
            ++entries;
        }
    }
    out.close();
    if (!out || entries == 0) {
        std::cerr << "make_conversion_dictionary: nothing written to " << output << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "make_conversion_dictionary: cannot create " << output << "\n";
        return 1;
    }
    return 0;
}
