// The check-and-decode path on any bytes, as a stored picture is shown: the
// judgement, then the decoding in the decoder process, to the box the first
// bytes choose. The program's side must never crash whatever the decoder
// does with the bytes, and what comes back is within the decoded limit.
#include "platform/picture/PictureFiles.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_picture_decode";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QSize box;
    if (size >= 2)
        box = QSize(1 + data[size - 1] % 200, 1 + data[size - 2] % 200);
    const QImage image = telvo::decodePicture(bytes, box);
    if (!image.isNull() &&
        (image.width() > telvo::kDecodedSideLimit || image.height() > telvo::kDecodedSideLimit ||
         (box.isValid() && (image.width() > box.width() || image.height() > box.height()))))
        __builtin_trap();
    return 0;
}
