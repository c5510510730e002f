#include "extract/program_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tralkin {

namespace {

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

std::filesystem::path TrimBlanks(const std::filesystem::path& file) {
    std::string name = file.string();
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

Status SizeError(const std::filesystem::path& file, std::int64_t size) {
    if (size == 0) return Status::Fail("program file " + Quoted(file) + " is empty");
    return Status::Fail("program file " + Quoted(file) + " has " + std::to_string(size) +
                        " bytes; program files of at most " + std::to_string(kMaxProgramFileSize) +
                        " bytes (2 GiB - 1) can be scanned");
}

// Closes the descriptor on every path out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Status LoadProgramFile(std::filesystem::path& file_name, ProgramImage& image) {
    ReleaseProgramFile(image);
    file_name = TrimBlanks(file_name);
    if (file_name.empty()) return Status::Fail("no program file name given");
    FileDescriptor file;
    file.fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return Status::Fail("cannot open program file " + Quoted(file_name) + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return Status::Fail("cannot read program file " + Quoted(file_name) + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return Status::Fail("program file " + Quoted(file_name) + " is not a regular file");
    const std::int64_t size = info.st_size;
    if (size <= 0 || size > kMaxProgramFileSize) return SizeError(file_name, size);

    image.bytes.resize(static_cast<std::size_t>(size));
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.fd, image.bytes.data() + done, static_cast<std::size_t>(size - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            const std::string reason = std::strerror(errno);
            ReleaseProgramFile(image);
            return Status::Fail("cannot read program file " + Quoted(file_name) + ": " + reason);
        }
        if (got == 0) break;  // the file shrank while being read: keep what was read
        done += got;
    }
    if (done == 0) {
        ReleaseProgramFile(image);
        return SizeError(file_name, 0);
    }
    image.bytes.resize(static_cast<std::size_t>(done));
    image.length = static_cast<std::int32_t>(done);
    image.position = 0;
    image.step = 4;
    return Status::Ok();
}

Status LoadProgramBytes(std::span<const std::uint8_t> data, ProgramImage& image) {
    ReleaseProgramFile(image);
    if (data.empty() || static_cast<std::int64_t>(data.size()) > kMaxProgramFileSize)
        return SizeError("<memory>", static_cast<std::int64_t>(data.size()));
    image.bytes.assign(data.begin(), data.end());
    image.length = static_cast<std::int32_t>(data.size());
    return Status::Ok();
}

bool ReadCodeUnit(ProgramImage& image) {
    const std::int64_t at = static_cast<std::int64_t>(image.position) + image.step;
    if (!image.Has(at, 2)) return false;
    image.code_unit = static_cast<char16_t>(Le16(image.bytes.data() + at));
    return true;
}

bool ReadByteAt(ProgramImage& image) {
    const std::int64_t at = static_cast<std::int64_t>(image.position) + image.step;
    if (!image.Has(at, 1)) return false;
    image.byte = image.bytes[static_cast<std::size_t>(at)];
    return true;
}

void ReleaseProgramFile(ProgramImage& image) {
    std::vector<std::uint8_t>().swap(image.bytes);
    image.length = 0;
    image.position = 0;
    image.step = 4;
    image.code_unit = 0;
    image.byte = 0;
    image.length_field = 0;
    image.byte_count = 0;
}

}  // namespace tralkin
