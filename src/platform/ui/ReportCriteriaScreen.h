#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/report/RowSet.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace telvo::report {
class Report;
class ReportView;
} // namespace telvo::report

namespace telvo::ui {

class DateEdit;

// Runs a step that queries and lays out a report, with the busy pointer. A
// database failure goes through the error handler, a layout failure is logged
// and shown; false then, and nothing of the step is kept by the caller.
bool tryReport(const QString& source, const std::function<void()>& step);

// The one frame of every report criteria screen: a band of criteria at the top
// (Frame1) with the report button (cmdReport), and below it the screen's own
// viewer (CRViewer1) at 85 per cent showing a layout of the Report folder.
// The firm heading (txtFirmName, and the address line txtAddress where the
// design has one) is taken when the screen loads. Each Show runs the screen's
// fixed query with its bound values and binds the same design again; a failed
// query goes through the error handler and the report on view stays. The
// screen is maximised whenever it is activated inside the main window.
//
// A screen whose report goes to the report window instead (the claim
// certificate) asks for no viewer; it keeps the criteria band and the Show.
class ReportCriteriaScreen : public QWidget {
    Q_OBJECT
public:
    enum class Viewer { Embedded, ReportWindow };
    ReportCriteriaScreen(const QString& windowName, const QString& caption, const QString& design,
                         QWidget* parent = nullptr, Viewer viewer = Viewer::Embedded);
    ~ReportCriteriaScreen() override;

    // Reads the criteria and shows the report (the report button).
    virtual void GetReport() = 0;

    report::ReportView* viewer() const { return m_view; }
    // The texts of the report on view, page by page (empty before the first).
    QStringList shownTexts() const;
    int shownRows() const { return m_rows; }
    const QString& design() const { return m_design; }

protected:
    QGroupBox* criteria() const { return m_frame; }
    QPushButton* reportButton() const { return m_show; }

    // Takes the firm heading and address line from the session again.
    void takeHeading();
    // A further text object set at every view (the period, for example).
    void setViewText(const QString& name, const QString& text) { m_texts[name] = text; }
    // Runs the query, binds its rows to the design with the heading, the view
    // texts and its title (when given) and shows it. False after a failure
    // was reported; the report on view then stays.
    bool showQuery(const report::ReportQuery& q);
    // The rows of a query as the design takes them (screens with pictures cut them here).
    virtual report::RowSet rowsOf(const report::ReportQuery& q);

    // Refuses a Show whose chosen scope has nothing picked: the message, then the list gets the focus.
    void refuse(const QString& message, QWidget* focus = nullptr);
    // True when the list has an entry picked; otherwise refuses with the message.
    bool needChoice(QComboBox* list, const QString& message);

    // The period pickers: leaving either with the first date after the last says
    // "Invalid Date Range..." and blocks nothing. An empty first date is no range.
    void watchPeriod(DateEdit* from, DateEdit* to);
    // "FROM dd-MMM-yyyy TO dd-MMM-yyyy".
    static QString periodText(const QDate& from, const QDate& to);

    // A list of which any number of entries can be ticked, and the keys (or
    // texts) of the ticked entries, in list order.
    static QListWidget* multiList(const char* name, QWidget* parent);
    static QList<qint64> tickedKeys(const QListWidget* list);
    // Ticks the entries of a list whose key is `key`.
    static void tickKey(QListWidget* list, qint64 key);
    static QStringList tickedTexts(const QListWidget* list);
    // Fills a multiple-choice list from a query (errors logged and shown; the screen goes on).
    static void fillList(QListWidget* list, const QString& sql, const QString& textColumn,
                         const QString& keyColumn, const QVariantMap& binds = {});

    bool event(QEvent* e) override;

private:
    void checkPeriod();

    QString m_design;
    QGroupBox* m_frame = nullptr;
    QPushButton* m_show = nullptr;
    report::ReportView* m_view = nullptr;
    std::unique_ptr<report::Report> m_report;
    QMap<QString, QString> m_texts;
    DateEdit* m_from = nullptr;
    DateEdit* m_to = nullptr;
    int m_rows = 0;
};

} // namespace telvo::ui
