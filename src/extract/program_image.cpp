#include "extract/program_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

namespace {

// From this size on the storage is its own anonymous mapping, aligned to and
// advised for huge pages; smaller images come from the heap.
constexpr std::size_t kHugePage = std::size_t{2} << 20;


Status SizeError(const std::filesystem::path& file, std::int64_t size) {
    if (size == 0) return Status::Fail(kMsgProgramFileEmpty, {Quoted(file)});
    return Status::Fail(kMsgProgramFileTooLarge, {Quoted(file), Decimal(size), Decimal(kMaxProgramFileSize)});
}

Status ReadFailure(const std::filesystem::path& file, int error) {
    return Status::Fail(kMsgCannotRead, {Quoted(file), SystemReason(error)});
}

}  // namespace

ImageBytes::ImageBytes(const ImageBytes& other) { Assign({other.data(), other.size()}); }

ImageBytes& ImageBytes::operator=(const ImageBytes& other) {
    if (this != &other) Assign({other.data(), other.size()});
    return *this;
}

ImageBytes::ImageBytes(ImageBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      base_(std::exchange(other.base_, nullptr)) {}

ImageBytes& ImageBytes::operator=(ImageBytes&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        base_ = std::exchange(other.base_, nullptr);
    }
    return *this;
}

ImageBytes::~ImageBytes() { Release(); }

bool ImageBytes::AllocateUninitialised(std::size_t count) {
    Release();
    if (count == 0) return true;
    if (count >= kHugePage) {
        // One huge page more than asked, so the bytes can start on a huge-page boundary.
        const std::size_t length = (count + 2 * kHugePage - 1) / kHugePage * kHugePage;
        void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) return false;
        const auto address = reinterpret_cast<std::uintptr_t>(base);
        const std::uintptr_t aligned = (address + kHugePage - 1) / kHugePage * kHugePage;
#ifdef MADV_HUGEPAGE
        (void)::madvise(reinterpret_cast<void*>(aligned), length - (aligned - address), MADV_HUGEPAGE);
#endif
        base_ = base;
        mapped_ = length;
        data_ = reinterpret_cast<std::uint8_t*>(aligned);
    } else {
        data_ = static_cast<std::uint8_t*>(std::malloc(count));
        if (data_ == nullptr) return false;
    }
    size_ = count;
    return true;
}

void ImageBytes::Truncate(std::size_t count) { size_ = std::min(size_, count); }

void ImageBytes::Assign(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        Release();
        return;
    }
    // The source may be this very storage's content only through a copy made first.
    ImageBytes fresh;
    if (!fresh.AllocateUninitialised(bytes.size())) throw std::bad_alloc();
    std::memcpy(fresh.data_, bytes.data(), bytes.size());
    *this = std::move(fresh);
}

void ImageBytes::Release() {
    if (mapped_ != 0) {
        ::munmap(base_, mapped_);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    base_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

Status ProgramFile::ReadError(int error) const { return ReadFailure(name_, error); }

Status ProgramFile::EmptyError() const { return SizeError(name_, 0); }

std::filesystem::path ProgramFileNameToOpen(const std::filesystem::path& file_name) {
    // A name that exists as given is that file, blanks and all: trimming it
    // would open (and rewrite) another file.
    std::error_code ec;
    if (!file_name.empty() && std::filesystem::exists(std::filesystem::symlink_status(file_name, ec))) return file_name;
    std::string name = file_name.string();
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

Status OpenProgramFile(std::filesystem::path& file_name, ProgramFile& file) {
    file.input_.Close();
    file_name = ProgramFileNameToOpen(file_name);
    file.name_ = file_name;
    if (file_name.empty()) return Status::Fail(kMsgNoProgramFileNamed);
    if (Status opened = file.input_.Open(file_name); !opened.ok()) return opened;
    const std::int64_t size = file.input_.size();
    if (size <= 0 || size > kMaxProgramFileSize) {
        file.input_.Close();
        return SizeError(file_name, size);
    }
    return Status::Ok();
}

Status LoadProgramFile(std::filesystem::path& file_name, ProgramImage& image) {
    ReleaseProgramFile(image);
    ProgramFile file;
    if (Status opened = OpenProgramFile(file_name, file); !opened.ok()) return opened;
    const std::int64_t size = file.size();

    // Read, not mapped: a mapping of a file that another program truncates
    // meanwhile raises SIGBUS on the next access, and the image must survive
    // whatever happens to the file. The read costs one copy, about as much
    // as the page faults of a private mapping whose pages the replace engine
    // then writes.
    if (!image.bytes.AllocateUninitialised(static_cast<std::size_t>(size))) return file.ReadError(ENOMEM);
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.fd(), image.bytes.data() + done, static_cast<std::size_t>(size - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ReleaseProgramFile(image);
            return file.ReadError(error);
        }
        if (got == 0) break;  // the file shrank while being read: keep what was read
        done += got;
    }
    if (done == 0) {
        ReleaseProgramFile(image);
        return file.EmptyError();
    }
    image.bytes.Truncate(static_cast<std::size_t>(done));
    image.length = static_cast<std::int32_t>(done);
    return Status::Ok();
}

Status LoadProgramBytes(std::span<const std::uint8_t> data, ProgramImage& image) {
    ReleaseProgramFile(image);
    if (data.empty() || static_cast<std::int64_t>(data.size()) > kMaxProgramFileSize)
        return SizeError("<memory>", static_cast<std::int64_t>(data.size()));
    image.bytes.Assign(data);
    image.length = static_cast<std::int32_t>(data.size());
    return Status::Ok();
}

std::optional<char16_t> CodeUnitAt(const ProgramImage& image, std::int64_t at) {
    if (!image.Has(at, 2)) return std::nullopt;
    return static_cast<char16_t>(Le16(image.bytes.data() + at));
}

std::optional<std::uint8_t> ByteAt(const ProgramImage& image, std::int64_t at) {
    if (!image.Has(at, 1)) return std::nullopt;
    return image.bytes[static_cast<std::size_t>(at)];
}

void ReleaseProgramFile(ProgramImage& image) {
    image.bytes.Release();
    image.length = 0;
}

}  // namespace tralkin
