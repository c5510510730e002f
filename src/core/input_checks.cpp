/*
 * Turns the names a user typed into paths and checks them before a command runs. Unquote strips
 * one pair of surrounding double quotes, and FileExists probes a name with stat. The two Check
 * functions collect every empty box and missing file into one Message, each as its number plus a
 * line break, closed by a "correct the inputs" number. Unexpected probe errors go to the caller's
 * separate list, not into the collected problems.
 */
#include "core/input_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

namespace {

template <typename Char>
std::basic_string<Char> UnquoteText(std::basic_string_view<Char> text) {
    const Char quote = static_cast<Char>('"');
    // Only a pair of quotes at both ends counts: "\"a.txt\"" gives a.txt, while a lone quote
    // character or a name quoted at one end only stays unchanged.
    if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
        std::basic_string_view<Char> inner = text.substr(1, text.size() - 2);
        // A quote left inside, as in "\"a\"b\"", turns the whole name empty, which FileExists then
        // answers as absent.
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

bool FileExists(const std::filesystem::path& path, std::vector<Message>* probe_errors) {
    // The name is unquoted here too, so a path not built through UserFileName is still probed the
    // way the user typed it.
    const std::string name = Unquote(std::string_view(path.native()));
    if (name.empty()) return false;
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) return true;
    // Not-found answers mean absent. Any other errno means the file may be there but unreachable,
    // so it answers true and leaves the reason to the command that opens it.
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ENODEV:
        case ENXIO:
            return false;
        default:
            if (probe_errors != nullptr) {
                // errno is saved before Decimal, SystemReason and push_back run, since they may
                // change it.
                const int error = errno;
                probe_errors->push_back(
                    Message::Number(kMsgErrorNumber, {Decimal(error)}).AddText(u"\n " + SystemReason(error)));
            }
            return true;
    }
}

Message CheckProgramInputs(const std::filesystem::path& program, const std::filesystem::path& comparison,
                           bool check_comparison, std::vector<Message>* probe_errors) {
    Message problems;
    if (program.empty()) AddLine(problems, kMsgProgramBoxEmpty);
    if (comparison.empty()) AddLine(problems, kMsgComparisonBoxEmpty);
    // Files are probed only when both boxes are filled, so an empty box reports just that box.
    if (!program.empty() && !comparison.empty()) {
        if (!FileExists(program, probe_errors)) AddLine(problems, kMsgProgramFileMissing);
        if (check_comparison && !FileExists(comparison, probe_errors)) AddLine(problems, kMsgComparisonFileMissing);
    }
    // The closing advice is added only after at least one problem, so an empty message means all
    // is well.
    if (!problems.Empty()) problems.Add(kMsgCorrectProgramInputs);
    return problems;
}

Message CheckComparisonInputs(const std::filesystem::path& comparison, const std::filesystem::path& dictionary,
                              bool with_dictionary, std::vector<Message>* probe_errors) {
    Message problems;
    if (with_dictionary && dictionary.empty()) AddLine(problems, kMsgDictionaryBoxEmpty);
    if (comparison.empty()) AddLine(problems, kMsgMemoryComparisonBoxEmpty);
    // Probing waits until no needed box is empty; the dictionary is probed only when
    // with_dictionary is set.
    if (problems.Empty()) {
        if (with_dictionary && !FileExists(dictionary, probe_errors)) AddLine(problems, kMsgDictionaryFileMissing);
        if (!FileExists(comparison, probe_errors)) AddLine(problems, kMsgMemoryComparisonFileMissing);
    }
    if (!problems.Empty()) problems.Add(kMsgCorrectComparisonInputs);
    return problems;
}

}  // namespace tralkin
