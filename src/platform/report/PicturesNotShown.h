#pragma once
#include "platform/report/PageModel.h"

#include <QList>
#include <QString>
#include <vector>

namespace telvo::report {

// A picture of a laid-out report that cannot be shown (its stored bytes do
// not decode, on reading or when its page was drawn): whose it is, as the
// page names it, and the pages that show it.
struct PictureNotShown {
    QString whose;
    QList<int> pages; // 1-based, in order
};

// The pictures of the document that cannot be shown, in the order the pages
// show them first; each once, however many pages show it.
std::vector<PictureNotShown> picturesNotShown(const Document& doc);

// What the clerk is about to do with a report whose pictures cannot all be shown.
enum class ReportOutput { Preview, Print, Pdf };

// When some of the document's pictures cannot be shown, tells which in one
// message and asks whether to go on without them; true to go on (and at once
// when every picture can be shown). `alreadyTold` is how many the clerk has
// already gone on without: only a longer list asks again.
bool goOnWithoutPictures(const Document& doc, ReportOutput output, int* alreadyTold = nullptr);

} // namespace telvo::report
