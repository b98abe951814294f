// The backup reader on any bytes: the checksum's check, then every section
// read in order as a restore reads it, through the checked reading that
// hashes them on the way, whatever the checksum said (a file of the first
// format has none; a crafted one can carry a right one). Nothing
// here may crash, overflow or read past the bytes, nor take memory or time
// beyond what the bytes bear out; a refusal in words is the only way out.
#include "setup/BackupFormat.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace telvo::setup;
    using namespace telvo::setup::backupformat;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    try {
        verifyBackup(file);
    } catch (const BackupRefused&) {
    }
    file.seek(0);
    try {
        CheckedReading checked(&file);
        BackupReader in(&checked);
        in.readHeader();
        for (quint32 i = 0, n = in.readCount(); i < n; ++i)
            in.readSchemaFile();
        for (quint32 t = 0, n = in.readCount(); t < n; ++t) {
            const BackupReader::TableHead head = in.readTableHead();
            for (qint64 r = 0; r < head.rows; ++r)
                for (qsizetype c = 0; c < head.columns.size(); ++c)
                    in.readValue();
        }
        in.readEnd();
        (void)checked.matches();
    } catch (const BackupRefused&) {
    }
    return 0;
}
