#include "core/input_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/unicode.h"

namespace tralkin {

namespace {

template <typename Char>
std::basic_string<Char> UnquoteText(std::basic_string_view<Char> text) {
    const Char quote = static_cast<Char>('"');
    if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
        std::basic_string_view<Char> inner = text.substr(1, text.size() - 2);
        if (inner.find(quote) != std::basic_string_view<Char>::npos) return {};
        return std::basic_string<Char>(inner);
    }
    return std::basic_string<Char>(text);
}

void AddLine(Message& message, int number) { message.Add(number).AddText(u"\n"); }

}  // namespace

std::u16string Unquote(std::u16string_view text) { return UnquoteText(text); }
std::string Unquote(std::string_view text) { return UnquoteText(text); }

std::filesystem::path UserFileName(std::u16string_view text) { return std::filesystem::path(Unquote(text)); }
std::filesystem::path UserFileName(std::string_view text) { return std::filesystem::path(Unquote(text)); }

bool FileExists(const std::filesystem::path& path, std::vector<std::u16string>* probe_errors) {
    const std::string name = Unquote(std::string_view(path.native()));
    if (name.empty()) return false;
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) return true;
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ENODEV:
        case ENXIO:
            return false;
        default:
            if (probe_errors != nullptr) {
                const int error = errno;
                probe_errors->push_back(u"错误号: " + FromUtf8(std::to_string(error)) + u"\n " +
                                        FromUtf8(std::strerror(error)));
            }
            return true;
    }
}

Message CheckProgramInputs(const std::filesystem::path& program, const std::filesystem::path& comparison,
                           bool check_comparison, std::vector<std::u16string>* probe_errors) {
    Message problems;
    if (program.empty()) AddLine(problems, 80049);
    if (comparison.empty()) AddLine(problems, 80050);
    if (!program.empty() && !comparison.empty()) {
        if (!FileExists(program, probe_errors)) AddLine(problems, 80051);
        if (check_comparison && !FileExists(comparison, probe_errors)) AddLine(problems, 80052);
    }
    if (!problems.Empty()) problems.Add(80053);
    return problems;
}

Message CheckComparisonInputs(const std::filesystem::path& comparison, const std::filesystem::path& dictionary,
                              bool with_dictionary, std::vector<std::u16string>* probe_errors) {
    Message problems;
    if (with_dictionary && dictionary.empty()) AddLine(problems, 80055);
    if (comparison.empty()) AddLine(problems, 80056);
    if (problems.Empty()) {
        if (with_dictionary && !FileExists(dictionary, probe_errors)) AddLine(problems, 80057);
        if (!FileExists(comparison, probe_errors)) AddLine(problems, 80058);
    }
    if (!problems.Empty()) problems.Add(80059);
    return problems;
}

}  // namespace tralkin
