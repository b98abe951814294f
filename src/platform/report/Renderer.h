#pragma once
#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QIODevice;

namespace telvo::report {

// Paints one laid-out page on a painter whose device has the given
// resolution (dots per inch), with the page's top-left corner at the origin.
void renderPage(const Page& page, QPainter& painter, double dpi);

// Paints every page on a paged device (printer or PDF writer) that has been
// set to the document's page layout without margins.
void renderDocument(const Document& doc, QPagedPaintDevice& device);

// Writes the document as PDF; fonts are embedded. Throws ReportError on failure.
void writePdf(const Document& doc, QIODevice& out);
void writePdf(const Document& doc, const QString& path);

} // namespace telvo::report
