#include "platform/report/PicturesNotShown.h"

#include "platform/core/MessageService.h"
#include "platform/report/ReportPictures.h"

#include <QHash>
#include <QStringList>

namespace telvo::report {

namespace {

// The most pictures one message names; the rest are counted.
constexpr int kNamedAtMost = 15;

// "page 4", "pages 1-3, 7".
QString pagesText(const QList<int>& pages) {
    QStringList runs;
    for (qsizetype i = 0; i < pages.size();) {
        qsizetype j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        runs << (j == i ? QString::number(pages[i]) : QStringLiteral("%1-%2").arg(pages[i]).arg(pages[j]));
        i = j + 1;
    }
    return (pages.size() == 1 ? QStringLiteral("page ") : QStringLiteral("pages ")) +
           runs.join(QStringLiteral(", "));
}

QString question(ReportOutput output, int count) {
    const QString them = count == 1 ? QStringLiteral("it") : QStringLiteral("them");
    switch (output) {
    case ReportOutput::Preview:
        return QStringLiteral("Show the report without %1?").arg(them);
    case ReportOutput::Print:
        return QStringLiteral("Print the report without %1?").arg(them);
    case ReportOutput::Pdf:
        return QStringLiteral("Save the report as PDF without %1?").arg(them);
    }
    return {};
}

// Shows `text` and asks whether to go on; a clerk who goes on has been told
// of `count` pictures.
bool askToGoOn(const QString& text, int count, int* alreadyTold) {
    const bool goOn = messages().show(text, QStringLiteral("Report..."), MessageService::Icon::Warning,
                                      MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
    if (goOn && alreadyTold)
        *alreadyTold = count;
    return goOn;
}

// The fault of the installation's picture decoder that kept the document's
// pictures from being decoded at all (PictureBatch.h); empty when the decoder
// worked.
QString decoderFaultOf(const Document& doc) {
    for (const Page& page : doc.pages)
        for (const PageItem& it : page.items)
            if (it.kind == PageItem::Kind::Image && it.pictures && it.pictures->pictureBatch().givenUp())
                return it.pictures->pictureBatch().decoderFault();
    return {};
}

} // namespace

std::vector<PictureNotShown> picturesNotShown(const Document& doc) {
    std::vector<PictureNotShown> out;
    // One entry a stored picture and whose it is: the logo on every page is one picture.
    QHash<QString, size_t> seen;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const PageItem& it : doc.pages[p].items) {
            if (it.kind != PageItem::Kind::Image || !it.pictures || it.picture < 0 ||
                it.pictures->shown(it.picture))
                continue;
            const QString key =
                QStringLiteral("%1|%2|%3").arg(quintptr(it.pictures.get())).arg(it.picture).arg(it.whose);
            auto found = seen.constFind(key);
            if (found == seen.cend()) {
                found = seen.insert(key, out.size());
                out.push_back(
                    {it.whose.isEmpty() ? QStringLiteral("a picture of %1").arg(it.source) : it.whose, {}});
            }
            QList<int>& pages = out[*found].pages;
            if (pages.isEmpty() || pages.back() != int(p) + 1)
                pages << int(p) + 1;
        }
    return out;
}

bool goOnWithoutPictures(const Document& doc, ReportOutput output, int* alreadyTold) {
    const std::vector<PictureNotShown> missing = picturesNotShown(doc);
    const int count = int(missing.size());
    if (count == 0 || (alreadyTold && count <= *alreadyTold))
        return true;
    // A decoder that failed by itself is the installation's fault, not the
    // pictures': it is said in its own words, and no picture is blamed.
    const QString fault = decoderFaultOf(doc);
    if (!fault.isEmpty())
        return askToGoOn(fault + QStringLiteral("\n\n") + question(output, count), count, alreadyTold);
    QStringList lines;
    lines << (count == 1
                  ? QStringLiteral("One picture of the report cannot be shown, as it cannot be read:")
                  : QStringLiteral("%1 pictures of the report cannot be shown, as they cannot be read:")
                        .arg(count));
    for (int i = 0; i < count && i < kNamedAtMost; ++i)
        lines << QStringLiteral("%1 (%2)").arg(missing[size_t(i)].whose, pagesText(missing[size_t(i)].pages));
    if (count > kNamedAtMost)
        lines << QStringLiteral("and %1 more.").arg(count - kNamedAtMost);
    lines << QString() << question(output, count);
    return askToGoOn(lines.join(QLatin1Char('\n')), count, alreadyTold);
}

} // namespace telvo::report
