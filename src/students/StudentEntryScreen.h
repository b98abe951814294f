#pragma once
#include "students/FeeFrame.h"
#include "students/InstalmentChart.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::students {

struct ProvisionalForm;
struct StudentFields;

// A list of the student entry screens filled from a table: the tag a refill
// goes by, the list, the query, its shown and key columns, and a table that
// may not exist yet (its list then stays empty).
struct ListSource {
    const char* tag;
    const char* list;
    const char* sql;
    const char* text;
    const char* key;
    const char* table;
};
// The lists of the student entry screens and where they are filled from.
std::span<const ListSource> studentListSources();
// The firm's classes by the firm's initials, then name.
extern const char* const kClassesByFirmAndName;

// How a screen's fields look: whether its lists take typing, their least
// width, the height of the address boxes, the length of the person rows'
// lines (0: as the column limits set later), whether required fields have
// red captions and whether a style sheet rather than the palette colours them.
struct FieldStyle {
    bool editableLists = false;
    int listMinWidth = 140;
    int textHeight = 54;
    int lineMaxLength = 0;
    bool redRequired = false;
    bool redBySheet = false;
};

// How a screen's "Fee Details..." frame differs: the fee structure its
// look-up asks, whether the chart grid passes Tab on to the next field and
// the frame's spare height goes below Ok, whether a removed chart row leaves
// the plan the screen keeps (m_chart, the grid drawn again from it) or only
// the grid, and whether the fee boxes are made after the grid, each beside
// its caption, rather than with the other fields (the screen's order of
// making its controls stays as it was).
struct FeeFrameStyle {
    FeeSchedule schedule = FeeSchedule::Monthly;
    bool gridPassesTab = false;
    bool spaceBelowOk = false;
    bool keepsPlan = false;
    bool boxesBesideCaptions = false;
};

// The captions of the person rows that differ between screens and editions.
struct PersonCaptions {
    QString course, semester, hindi, father;
};

// The "Actions..." frame (fratoolbar) of a student screen: Add, Edit, Delete,
// Close and Load in a row.
struct StudentActions {
    QGroupBox* frame;
    QPushButton *add, *edit, *remove, *close, *load;
};
StudentActions buildStudentActions(QWidget* parent);

// The words for a form number another student holds, and the one this
// admission gets instead (the admission and the provisional admission).
QString formNumberTakenMessage(const QString& taken, const QString& given);

// What the student entry screens (the admission screen, the provisional
// admission and the re-admission) share: the toolbar with Load, the entry's
// open and closed states, Esc, the fields kept by name with their makers, the
// rows of the person's data, and the filling of the class, section, session
// and city lists.
class StudentEntryScreen : public QWidget {
    Q_OBJECT
public:
    bool isEntering() const;
    // Removes the chart grid's current row (Delete key) after the question;
    // the last row stays. The rows below keep their numbers.
    void removeChartRow();

protected:
    explicit StudentEntryScreen(QWidget* parent, FieldStyle style = {});

    // The "Actions..." frame (fratoolbar) with Add, Edit, Delete, Close and Load.
    QGroupBox* buildToolbar();
    void setEntering(bool entering);
    // The rights of the toolbar, asked of `module` with the student's name and
    // class named for the rights log: a save asks the add right and, when
    // `askEdit`, the edit right too; a delete asks the delete right.
    bool saveAllowed(const QString& module, bool askEdit);
    bool deleteAllowed(const QString& module);

    // The "Student Details..." group (fraentry) holding the tab pages (SSTab1).
    QTabWidget* buildTabbedEntry();
    // Empties the lines, boxes and lists kept by name; no list keeps an entry chosen.
    void clearNamedFields();

    // The field makers: each control takes its name and is kept by it.
    // A line of `maxLength` characters (0: as the column limits set later).
    QLineEdit* line(const char* name, QWidget* parent, int maxLength = 0);
    QPlainTextEdit* text(const char* name, QWidget* parent);
    QComboBox* combo(const char* name, QWidget* parent, std::optional<bool> editable = std::nullopt);
    ui::DateEdit* date(const char* name, QWidget* parent, bool allowEmpty);
    // A caption, red when `required` and the style marks required fields.
    QLabel* fieldCaption(const QString& text, QWidget* parent, bool required = false);
    // The person rows of the first page, from the class and section down to
    // the nationality, laid out from row 0; returns the row after them.
    int addPersonRows(QGridLayout* g, QWidget* page, const PersonCaptions& captions);
    StudentFields fields() const;
    // The age boxes beside the birth date.
    void showAge();

    // Fills a list from its source (studentListSources) or from `sql` with
    // the current firm bound; returns the rows read, -1 on a failure.
    static int fillFromSource(QComboBox* c, const ListSource& s, const char* sql = nullptr);
    static const ListSource& sourceOf(const char* list);
    // The sections of a class (none without one), nothing chosen.
    static void fillSectionsOf(QComboBox* sections, std::optional<qint64> course);
    // The cities of a state (none without one), nothing chosen. `quiet`
    // passes a failure over, the list staying as far as it got.
    static void fillCitiesOf(QComboBox* cities, std::optional<qint64> state, bool quiet);
    // Chooses the first class, which fills its sections; a firm without
    // classes is told so.
    static void chooseFirstClass(QComboBox* course);

    // The instalment plan the fee boxes give: `input` made with the exam
    // dates of the class and section when both are chosen. A failure to read
    // them is reported, a refusal of the plan shown (then `refused` runs);
    // nothing is returned then.
    std::optional<QVector<ChartRow>>
    feePlan(std::optional<qint64> course, std::optional<qint64> section,
            const std::function<ChartInput(const std::optional<ExamDates>&)>& input,
            const std::function<void()>& refused = {});

    // The "Fee Details..." frame (Frame2) in `parent`: the fee boxes, the
    // first instalment date, the merge box, Ok and the chart grid
    // (vsInstallments), kept in m_fee. Ok is the screen's to connect.
    QGroupBox* buildFeeFrame(QWidget* parent, const FeeFrameStyle& style);
    // The fee boxes, first instalment date and merge box into `f`.
    void readFeeBoxes(ProvisionalForm& f) const;
    // The fee look-up of the chosen class and section (both needed) into the
    // fee boxes by the frame's fee structure; true when the user chose to
    // drop the entry.
    bool feeLookUpDropsEntry(const QComboBox* courseList, std::optional<qint64> course,
                             const QComboBox* sectionList, std::optional<qint64> section);

    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The window's close box ends the screen as Close does: the field checks stop.
    void closeEvent(QCloseEvent* e) override;

    FieldStyle m_style;
    QGroupBox* m_entry = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr,
                *m_load = nullptr;
    QMap<QString, QLineEdit*> m_lines;
    QMap<QString, QPlainTextEdit*> m_texts;
    QMap<QString, QComboBox*> m_combos;
    QMap<QString, ui::DateEdit*> m_dates;
    struct FeeFrameFields {
        QLineEdit *registration = nullptr, *tuition = nullptr, *instalments = nullptr, *exam = nullptr;
        ui::DateEdit* first = nullptr;
        QCheckBox* merge = nullptr;
        QPushButton* ok = nullptr;
        QTableWidget* grid = nullptr;
    } m_fee;
    FeeFrameStyle m_feeStyle;
    // The plan the chart grid shows where the screen keeps it; m_chartBuilt
    // once built or cut during this entry.
    QVector<ChartRow> m_chart;
    bool m_chartBuilt = false;
    bool m_closing = false;
};

} // namespace telvo::students
