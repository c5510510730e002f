// libFuzzer target: the translation memory readers (an old comparison file
// or a dictionary, and a text dictionary) on arbitrary files, and the
// longest-match substitution with what they loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "memory/dictionary_upgrade.h"
#include "memory/hash_table.h"
#include "textres/text_resources.h"

using namespace tralkin;
using tralkin::fuzz::BaseState;
using tralkin::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CommandState state = BaseState();
    for (const char* name : {"memory.dic", "memory.a.txt"}) {
        state.DictionaryFileName = tralkin::fuzz::ScratchFile(name, bytes);
        HashTable table;
        (void)LoadTranslations(state, table);
    }

    HashTable dictionary;
    std::size_t longest = 0, pairs = 0;
    const auto file = tralkin::fuzz::ScratchFile("text.dic", bytes);
    if (LoadTextDictionary(file, state.code_page, dictionary, longest, &pairs).ok()) {
        Check(dictionary.关键字组().size() <= pairs);
        const std::u16string line = state.code_page.Decode(bytes.substr(0, 64));
        (void)SubstituteLongestMatch(line, dictionary, longest);
        (void)MoveHotkey(line);
    }
    return 0;
}
