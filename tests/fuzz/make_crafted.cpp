// Writes every crafted picture into the folder given: the fuzzers' seeds
// beside the corpus kept in the tree.
#include "CraftedPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    for (const telvo::test::pictures::Crafted& c : telvo::test::pictures::craftedPictures()) {
        QFile f(dir.filePath(QLatin1String(c.name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(c.bytes) != c.bytes.size())
            return 1;
    }
    return 0;
}
