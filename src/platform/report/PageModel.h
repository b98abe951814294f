#pragma once
#include "platform/report/ReportLayout.h"

#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include <memory>

namespace telvo::report {

class PictureStore;

// One thing drawn on a laid-out page. Positions are millimetres from the
// page's top-left corner.
struct PageItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    QRectF rect;
    QLineF line;   // Line
    QString text;  // Text: exactly what is printed
    FontSpec font; // resolved: family and size always set
    int flags = 0; // Qt alignment and Qt::TextWordWrap
    QColor color = Qt::black;
    QColor fill;         // Box / text background
    double penWidth = 0; // Line, Box, text frame (mm)
    QImage image;        // Image given whole: a layout's file, a caller's (implicitly shared)
    // Image: or a stored picture of the print, decoded when its page is drawn
    std::shared_ptr<PictureStore> pictures;
    int picture = -1;
    bool placeWhenDrawn = false; // Image: rect is its box, the picture is placed in it keeping its shape
    bool overflow = false;       // numbers are never cut: they may run past the box
    QString source;              // the element's column or name, for tests and debugging

    // Image: whose picture it is, as its layout names its row (the student's
    // name and number, the firm's logo), for telling the pictures that cannot
    // be shown; empty when the layout does not say.
    QString whose;

    // Whether an Image item shows a picture: its own, or a stored one that
    // can be shown (one that cannot is kept as an item that draws nothing,
    // so the rows it belongs to can be told).
    bool hasPicture() const;
    // The picture an Image item draws: its own, or its stored picture as the
    // store keeps it or decodes it now. Throws ReportError when a stored
    // picture cannot be read again.
    QImage shownImage() const;
    // Where an Image item's picture `shown` is drawn.
    QRectF drawnRect(const QImage& shown) const;
};

struct Page {
    std::vector<PageItem> items;
    // The texts of the page in the order they were laid out.
    QStringList texts() const;
    // The first text item whose text is the given text (nullptr when none).
    const PageItem* find(const QString& text) const;
};

// A report laid out in pages, ready to show, print or write as PDF.
struct Document {
    QString title;
    QPageLayout pageLayout; // page size and orientation, no margins (items carry them)
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    QSizeF pageSizeMm() const { return pageLayout.fullRectPoints().size() * (25.4 / 72.0); }
    // Every text of every page, page by page.
    QStringList texts() const;
};

} // namespace telvo::report
