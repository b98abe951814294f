// The header reader on any bytes: every reader of a picture's layout, the
// judgement built on them, the removal of a PNG's texts and the cost checks
// made before the reader is given them. Nothing here may crash, overflow or
// read past the bytes, and all of it is linear in them.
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
    // The cost checks the decoder makes before it reads, on the same walk.
    const QByteArray read = forTheReader(bytes, plan);
    if (!read.isEmpty() && plan.format != "png" && read.size() != bytes.size())
        __builtin_trap(); // an icon's texts are renamed in place, its offsets kept
    // The texts' removal keeps a PNG a PNG of the same layout.
    if (plan.format == "png" && stripped.size() > bytes.size())
        __builtin_trap();
    return 0;
}
