#include "platform/report/Renderer.h"

#include "platform/report/Fonts.h"

#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace telvo::report {

namespace {

// Fonts and their metrics on the device being painted, made once per font.
class FontCache {
public:
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };
    explicit FontCache(QPaintDevice* device) : m_device(device) {}
    const Entry& get(const FontSpec& f) {
        const QString key = QStringLiteral("%1|%2|%3%4%5")
                                .arg(f.family)
                                .arg(f.size)
                                .arg(f.bold)
                                .arg(f.italic)
                                .arg(f.underline);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            const QFont font = makeFont(f);
            it = m_fonts.insert(key, std::make_shared<Entry>(Entry{font, QFontMetricsF(font, m_device)}));
        }
        return **it;
    }

private:
    QPaintDevice* m_device;
    QHash<QString, std::shared_ptr<Entry>> m_fonts;
};

// One line of text placed by its baseline: the same place QPainter's boxed
// drawText gives, without its line-breaking machinery (most report texts are
// single lines, and a large register has thousands of them).
void drawLine(QPainter& p, const QRectF& r, int flags, const QString& text, const FontCache::Entry& f) {
    const QFontMetricsF& fm = f.metrics;
    double y;
    if (flags & Qt::AlignTop)
        y = r.top() + fm.ascent();
    else if (flags & Qt::AlignBottom)
        y = r.bottom() - fm.descent();
    else
        y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    double x = r.left();
    if (flags & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double w = fm.horizontalAdvance(text);
        x = (flags & Qt::AlignRight) ? r.right() - w : r.left() + (r.width() - w) / 2;
    }
    p.drawText(QPointF(x, y), text);
}

// What a drawing does with a stored picture that decoded on reading and
// cannot be decoded now: a preview draws the page without it (the print that
// follows tells it first); a print or PDF, already told what it goes out
// without, stops rather than go out without it.
enum class NewlyNotShown { Skip, Stop };

void paintPage(const Page& page, QPainter& p, double dpi, FontCache& fonts, NewlyNotShown newly) {
    const double k = dpi / 25.4;
    auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    auto pen = [k](const QColor& c, double mm) {
        QPen pen(c.isValid() ? c : QColor(Qt::black), std::max(mm * k, 1.0));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    };
    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            const QRectF r = px(it.rect);
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            if (it.penWidth > 0) {
                p.setPen(pen(it.color, it.penWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            if (it.text.isEmpty())
                break;
            const FontCache::Entry& f = fonts.get(it.font);
            p.setFont(f.font);
            p.setPen(it.color.isValid() ? it.color : QColor(Qt::black));
            if (it.flags & Qt::TextWordWrap || it.text.contains(QLatin1Char('\n')))
                p.drawText(r, it.flags | Qt::TextDontClip, it.text);
            else
                drawLine(p, r, it.flags, it.text, f);
            break;
        }
        case PageItem::Kind::Line:
            p.setPen(pen(it.color, it.penWidth));
            p.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
            break;
        case PageItem::Kind::Box:
            p.setPen(it.penWidth > 0 ? pen(it.color, it.penWidth) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(px(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image: {
            const bool couldShow = it.hasPicture();
            const QImage shown = it.shownImage();
            if (shown.isNull() && couldShow && newly == NewlyNotShown::Stop && !it.hasPicture())
                throw ReportError(
                    QStringLiteral(
                        "The pictures of the report cannot be read: the picture of %1 could not be "
                        "decoded again.")
                        .arg(it.whose.isEmpty() ? it.source : it.whose));
            if (shown.isNull())
                break; // a stored picture that cannot be decoded shows none, nor its frame
            const QRectF r = px(it.drawnRect(shown));
            p.drawImage(r, shown);
            if (it.penWidth > 0) {
                p.setPen(pen(it.color, it.penWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            break;
        }
        }
    }
}

} // namespace

void renderPage(const Page& page, QPainter& painter, double dpi) {
    FontCache fonts(painter.device());
    painter.save();
    // The painter is given back as it came, however the drawing ends.
    struct Restore {
        QPainter& p;
        ~Restore() { p.restore(); }
    } restore{painter};
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paintPage(page, painter, dpi, fonts, NewlyNotShown::Skip);
}

void renderDocument(const Document& doc, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device))
        throw ReportError(QStringLiteral("The report cannot be printed: the output could not be opened"));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double dpi = device.logicalDpiX();
    FontCache fonts(&device);
    try {
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (i > 0 && !device.newPage())
                throw ReportError(
                    QStringLiteral("The report cannot be printed: a new page could not be started"));
            paintPage(doc.pages[i], p, dpi, fonts, NewlyNotShown::Stop);
        }
    } catch (const ReportError&) {
        // A printer's job is withdrawn, not sent half drawn.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
        throw;
    }
    if (!p.end())
        throw ReportError(QStringLiteral("The report could not be finished"));
}

void writePdf(const Document& doc, QIODevice& out) {
    QPdfWriter w(&out);
    w.setPageLayout(doc.pageLayout);
    w.setResolution(600);
    w.setTitle(doc.title);
    w.setCreator(QStringLiteral("Telvo"));
    renderDocument(doc, w);
}

void writePdf(const Document& doc, const QString& path) {
    // Written beside the target and moved into place: a failure leaves no half file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
    writePdf(doc, f);
    if (!f.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

} // namespace telvo::report
