#pragma once
#include "platform/report/PageModel.h"

#include <QAbstractScrollArea>
#include <QList>
#include <memory>

namespace telvo::report {

// The pages of a laid-out report on screen, one below the other at a zoom,
// each drawn from the laid-out page when it comes into view: nothing of a
// page is kept once it is drawn, and its pictures come from the print's own
// bounded picture store (PictureStore), so showing a report of thousands of
// photographs takes no more memory than printing it.
class PagePreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PagePreview(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const Document> doc);

    // 1 is the real size on the screen.
    void setZoomFactor(double factor);
    double zoomFactor() const { return m_zoom; }

    int pageCount() const;
    // The page at the top of the view (1-based; 0 when there is none).
    int currentPage() const;
    // Scrolls the page to the top of the view.
    void setCurrentPage(int page);

    // The pages (1-based) the last paint drew, for tests.
    QList<int> pagesDrawn() const { return m_drawn; }

signals:
    // The page at the top of the view changed (by scrolling or a move).
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A page's size and place in the scrolled contents, in pixels.
    QSizeF pageSizePx() const;
    QRectF pageRect(int index) const;
    QSizeF contentsSize() const;
    void updateScrollBars();
    int pageAtTop() const;
    void tellFailure(const QString& message);

    std::shared_ptr<const Document> m_doc;
    double m_zoom = 1;
    int m_current = 0;
    bool m_moving = false; // a page move scrolls: the page asked for is the current one
    QList<int> m_drawn;
    bool m_failureTold = false;
};

} // namespace telvo::report
