// Fuzz target: the reader of the compiled content. The input edits the real
// image the build embedded (so the fuzzer starts from the lesson as it is,
// not from nothing): its first byte picks how, the rest are edits of five
// bytes each, an offset (u32, taken modulo the image's length) and the byte
// written there. The image is then sealed again (its header given the new
// length and checksum), so the records themselves are read, unless the first
// byte asks for the header to be left as the edits made it. With the first
// byte's low bits 0 the input is the whole image, header included. Any bytes
// must give a lesson or one error, never a crash, an exception, a read out of
// bounds or a sanitizer report.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/assets.h"
#include "content/compiled.h"
#include "shell/behaviours.h"

using namespace lesson;

namespace {

void putU64(std::vector<std::uint8_t>& image, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) image[at + i] = std::uint8_t(v >> (8 * i));
}

void load(const std::vector<std::uint8_t>& image) {
    ErrorOr<std::unique_ptr<Lesson>> lesson =
        loadCompiledLesson(Bytes(image.data(), image.size()), embeddedAssets(), lessonBehaviours());
    if (lesson.isError()) (void)lesson.error().text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> real = [] {
        Bytes b = embeddedAssets().find(kCompiledPath);
        return std::vector<std::uint8_t>(b.begin(), b.end());
    }();
    if (size == 0 || real.size() <= kCompiledHeaderSize) {
        load(real);
        return 0;
    }
    const std::uint8_t mode = data[0];
    if ((mode & 3) == 0) {
        load(std::vector<std::uint8_t>(data + 1, data + size));
        return 0;
    }
    std::vector<std::uint8_t> image = real;
    for (std::size_t i = 1; i + 5 <= size; i += 5) {
        std::uint32_t offset;
        std::memcpy(&offset, data + i, 4);
        image[offset % image.size()] = data[i + 4];
    }
    // Cut the image short at the first edit's offset.
    if ((mode & 4) && size >= 6) {
        std::uint32_t offset;
        std::memcpy(&offset, data + 1, 4);
        image.resize(std::max<std::size_t>(kCompiledHeaderSize, offset % image.size()));
    }
    if (!(mode & 8)) {
        putU64(image, 8, image.size() - kCompiledHeaderSize);
        putU64(image, 16, compiledChecksum(Bytes(image.data() + kCompiledHeaderSize, image.size() - kCompiledHeaderSize)));
    }
    load(image);
    return 0;
}
