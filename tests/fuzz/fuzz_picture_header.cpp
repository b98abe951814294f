// The header reader on any bytes: every reader of a picture's layout, the
// judgement built on them, and the removal of a PNG's texts. Nothing here may
// crash, overflow or read past the bytes, and all of it is linear in them.
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureLayout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace telvo::pictures;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    formatBySignature(bytes);
    readJpeg(bytes);
    readPng(bytes);
    readGif(bytes);
    bmpWhole(bytes);
    readIcon(bytes);
    // Other formats are judged by the image reader in the decoder process: not here.
    const Plan plan = planFor(bytes, nullptr);
    const QByteArray stripped = withoutPngText(bytes);
    // The texts' removal keeps a PNG a PNG of the same layout.
    if (plan.format == "png" && stripped.size() > bytes.size())
        __builtin_trap();
    return 0;
}
