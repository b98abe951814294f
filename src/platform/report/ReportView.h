#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/PicturesNotShown.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;
class QWidget;

namespace telvo::report {

class Report;
class PagePreview;

// The report viewer: a print preview of a laid-out report at a chosen zoom,
// with its own bar of means along the top: Print, Save as PDF, zoom out/in
// with the zoom in per cent, and first/previous/next/last page with the page
// shown. frmReport uses it, and every report criteria screen embeds one as its
// own viewer (give it the objectName the screen's design names, e.g. "CRViewer1"),
// so each report shown inside a screen prints, saves and pages the same way.
class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    // Lays the report out and shows it (throws as Report::document() does).
    // When some of its pictures cannot be shown, the clerk is told which and
    // asked whether to see it without them; when not, nothing is shown and
    // false is returned.
    bool setReport(Report& report);
    void setDocument(std::shared_ptr<const Document> doc);
    std::shared_ptr<const Document> document() const { return m_doc; }
    void clear();

    // Zoom in per cent of the real size (100 = actual size), kept within 10..400.
    void setZoom(double percent);
    double zoom() const;
    void zoomIn();
    void zoomOut();
    int pageCount() const;

    // The page shown (1-based; 0 when there is nothing to show) and page moves.
    int currentPage() const;
    void goToPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    // When some of the report's pictures cannot be shown and the clerk has
    // not yet gone on without them all, tells which and asks; true to go on.
    bool goOnWithoutPictures(ReportOutput output);

    // Asks for a printer and prints; returns false when cancelled or when there is nothing to print.
    bool printWithDialog();
    // Prints on the given printer.
    bool print(QPrinter& printer);
    // Asks for a file name and writes the PDF; reports a failure to the user.
    bool savePdfWithDialog();
    // Writes the PDF to the given path; reports a failure to the user.
    bool savePdf(const QString& path);

    // The Print and Save as PDF buttons of the bar; a window that carries its
    // own (frmReport) hides these.
    void setOutputButtonsVisible(bool visible);

    PagePreview* preview() const { return m_preview; }

private:
    void updateBar();
    PagePreview* m_preview = nullptr;
    std::shared_ptr<const Document> m_doc;
    int m_toldNotShown = 0; // how many pictures not shown the clerk has gone on without
    double m_zoom = 100;
    QWidget* m_bar = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_pdf = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QLabel* m_pageLabel = nullptr;
};

} // namespace telvo::report
