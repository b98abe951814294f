/*
 * Shows a laid-out document as one column of pages in a scrollable, zoomable view. pageRect() and
 * contentsSize() place the pages in unscrolled pixels; updateScrollBars() turns them into scroll
 * ranges and paintEvent() shifts them by the scroll values. The current page, counted from 1,
 * follows scrolling through scrollContentsBy(), except while m_moving is set. Pages are rendered
 * on painting, so a ReportError turns up there and is told later.
 */
#include "platform/report/PagePreview.h"

#include "platform/core/MessageService.h"
#include "platform/report/Renderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace telvo::report {

namespace {
// The grey around and between the pages, in pixels.
constexpr double kGap = 10;
} // namespace

PagePreview::PagePreview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PagePreview::setDocument(std::shared_ptr<const Document> doc) {
    m_doc = std::move(doc);
    m_current = pageCount() > 0 ? 1 : 0;
    m_failureTold = false;
    updateScrollBars();
    m_moving = true;
    verticalScrollBar()->setValue(0);
    m_moving = false;
    viewport()->update();
    emit currentPageChanged();
}

void PagePreview::setZoomFactor(double factor) {
    if (factor <= 0 || std::abs(factor - m_zoom) < 1e-9)
        return;
    // Kept before the scroll bars change, since a new range can clamp the scroll value and let
    // scrollContentsBy() overwrite m_current.
    const int page = m_current;
    m_zoom = factor;
    updateScrollBars();
    // The same page stays at the top.
    if (page > 0)
        setCurrentPage(page);
    viewport()->update();
}

int PagePreview::pageCount() const {
    return m_doc ? m_doc->pageCount() : 0;
}

int PagePreview::currentPage() const {
    return m_current;
}

void PagePreview::setCurrentPage(int page) {
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    // Near the end the bar cannot scroll far enough to bring the page to the top, and reading the
    // page back from the position would give an earlier one; the flag keeps the requested page.
    m_moving = true;
    verticalScrollBar()->setValue(int(std::ceil(pageRect(page - 1).top() - kGap)));
    m_moving = false;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged();
    }
    viewport()->update();
}

QSizeF PagePreview::pageSizePx() const {
    if (!m_doc)
        return {};
    // Pixels per millimetre: at 96 dpi and zoom 1 about 3.78, so a page 210 mm wide takes about
    // 794 pixels.
    const double k = logicalDpiX() / 25.4 * m_zoom;
    return m_doc->pageSizeMm() * k;
}

QRectF PagePreview::pageRect(int index) const {
    const QSizeF size = pageSizePx();
    return {kGap, kGap + index * (size.height() + kGap), size.width(), size.height()};
}

QSizeF PagePreview::contentsSize() const {
    const QSizeF page = pageSizePx();
    return {page.width() + 2 * kGap, pageCount() * (page.height() + kGap) + kGap};
}

void PagePreview::updateScrollBars() {
    const QSizeF contents = contentsSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(contents.width())) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(contents.height())) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

int PagePreview::pageAtTop() const {
    if (pageCount() == 0)
        return 0;
    const double step = pageSizePx().height() + kGap;
    // The added gap switches pages when only the last 10 pixels of the page above are left: with a
    // step of 1000, a scroll value of 989 gives page 1 and 990 gives page 2.
    const double top = verticalScrollBar()->value() + kGap;
    return std::clamp(int(std::floor(top / step)) + 1, 1, pageCount());
}

void PagePreview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void PagePreview::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
    if (m_moving)
        return;
    const int top = pageAtTop();
    if (top != m_current) {
        m_current = top;
        emit currentPageChanged();
    }
}

void PagePreview::tellFailure(const QString& message) {
    // Told once, after the paint: no message box opens inside a paint.
    if (m_failureTold)
        return;
    m_failureTold = true;
    // With this widget as context, the pending message is dropped if the widget is destroyed
    // first.
    QTimer::singleShot(0, this, [message] {
        messages().show(message, QStringLiteral("Report..."), MessageService::Icon::Critical);
    });
}

void PagePreview::paintEvent(QPaintEvent* e) {
    m_drawn.clear();
    if (!m_doc || pageCount() == 0)
        return;
    QPainter p(viewport());
    const QSizeF size = pageSizePx();
    // The contents are centred when narrower than the view.
    const double spare = std::max(0.0, viewport()->width() - contentsSize().width()) / 2;
    const QPointF origin(spare - horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF exposed = e->rect();
    const double step = size.height() + kGap;
    // Skips pages above the exposed area: with a step of 1000, a scroll value of 2500 and an
    // exposed top of 0, 2490 / 1000 gives index 2. In the gap above the first page the quotient is
    // negative, hence the bound of 0.
    const int first = std::max(0, int(std::floor((exposed.top() - origin.y() - kGap) / step)));
    const double dpi = logicalDpiX();
    for (int i = first; i < pageCount(); ++i) {
        const QRectF page = pageRect(i).translated(origin);
        if (page.top() > exposed.bottom())
            break;
        if (!page.intersects(exposed))
            continue;
        p.fillRect(page, Qt::white);
        p.save();
        p.setClipRect(page.intersected(exposed));
        p.translate(page.topLeft());
        // Laid out at the screen's resolution and scaled by the zoom: fonts,
        // rules and pictures grow together.
        p.scale(m_zoom, m_zoom);
        // Caught per page, so the painter state is still restored and the pages below are drawn.
        try {
            renderPage(m_doc->pages[size_t(i)], p, dpi);
        } catch (const ReportError& err) {
            tellFailure(err.message());
        }
        p.restore();
        m_drawn << i + 1;
    }
}

} // namespace telvo::report
