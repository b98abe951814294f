#pragma once
#include "students/StudentReports.h"

#include <QWidget>
#include <memory>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace telvo::report {
class Report;
class ReportView;
} // namespace telvo::report

namespace telvo::students {

// The frame of a report criteria screen: a band of criteria at the top
// (Frame1), the "Show" button (cmdReport) and below them the screen's own
// viewer (CRViewer1) at 85 per cent, showing a design built into the program.
// Each "Show" queries afresh and binds the same design again; a failed query
// is reported and leaves the screen, its criteria and its last report as they
// were. The screen maximises itself when activated.
class ReportCriteriaScreen : public QWidget {
    Q_OBJECT
public:
    ReportCriteriaScreen(const QString& windowName, const QString& caption, const QString& design,
                         QWidget* parent = nullptr);
    ~ReportCriteriaScreen() override;

    // Reads the criteria and shows the report ("Show").
    virtual void GetReport() = 0;

    report::ReportView* viewer() const { return m_view; }
    // The texts of the report on view, page by page (empty before the first).
    QStringList shownTexts() const;
    int shownRows() const { return m_rows; }

protected:
    QGroupBox* criteria() const { return m_frame; }
    QPushButton* reportButton() const { return m_show; }
    // Binds the rows of `q` to the design with the firm heading and the title
    // (when `q.title` is given) and shows it. Returns false after reporting a failure.
    bool showQuery(const ReportQuery& q);
    // Tells the user that the chosen option needs an entry of its list.
    void refuse(const QString& message);
    // A multi-choice list with ticks, and the keys (or texts) of the ticked entries.
    static QListWidget* multiList(const char* name, QWidget* parent);
    static QList<qint64> tickedKeys(const QListWidget* list);
    static QStringList tickedTexts(const QListWidget* list);
    static void fillList(QListWidget* list, const QString& sql, const QString& textColumn,
                         const QString& keyColumn, const QVariantMap& binds = {});

    bool event(QEvent* e) override;

private:
    QString m_design;
    QGroupBox* m_frame = nullptr;
    QPushButton* m_show = nullptr;
    report::ReportView* m_view = nullptr;
    std::unique_ptr<report::Report> m_report;
    int m_rows = 0;
};

} // namespace telvo::students
