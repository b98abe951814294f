#pragma once
#include "exams/MarksSheet.h"
#include "exams/ResultSheet.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace telvo::exams {

// Marks entry of one class section in one paper for one admission type: Start
// loads the saved marks and the students without marks into the grid, Save
// stores the sheet with its results, and the print button builds the result
// sheet of the section for the ticked terms and exports it to a workbook.
//
// The screen is idle (choices open, Save off) or started (choices closed, Save
// on). Only a complete load starts it: a load that fails leaves it idle with
// an empty grid, so a partial sheet can never replace the stored marks. While
// a save runs the screen's actions are off.
class frmStudentMarks : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Started };

    explicit frmStudentMarks(QWidget* parent = nullptr);

    // The buttons as the user presses them.
    void clickStart();
    void clickSave();
    void clickClose();
    void clickPrint();

    State state() const { return m_state; }
    QTableWidget* grid() const { return m_grid; }
    // The result sheet last built by the print button.
    const ResultSheet& resultSheet() const { return m_sheet; }

    // Where the print button writes the workbook: asks with a save dialog
    // unless replaced (tests). An empty answer cancels the export.
    void setExportPathChooser(std::function<QString()> chooser) { m_choosePath = std::move(chooser); }
    // Opens a written workbook when the user asks (tests replace it): false,
    // with the reason in words, when nothing opened it, which the screen says.
    using Opener = std::function<bool(const QString& path, QString* why)>;
    void setOpener(Opener opener) { m_open = std::move(opener); }

    static constexpr int kMarksFirstColumn = 4;
    static constexpr int kMarksLastColumn = 9;
    static constexpr int kRemarkColumn = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillClasses();
    void fillPapers();
    void clearGrid();
    void showRows(const QList<SheetRow>& rows);
    QList<SheetRow> gridRows() const;
    void setState(State s);
    void setBusy(bool busy);
    std::optional<qint64> chosenKey(QComboBox* c) const;
    void reportError(qint32 number, const QString& description);

    State m_state = State::Idle;
    SheetChoice m_loaded; // the choice the grid was loaded for
    ResultSheet m_sheet;
    std::function<QString()> m_choosePath;
    Opener m_open;

    QComboBox* m_class = nullptr;
    QComboBox* m_paper = nullptr;
    QComboBox* m_type = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_print = nullptr;
    QCheckBox* m_terms[4] = {nullptr, nullptr, nullptr, nullptr};
    QTableWidget* m_grid = nullptr;
};

} // namespace telvo::exams
