#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace telvo::app {

// The working firm of the session.

// Number of firms (rows of UNIVERSITY_MASTER).
int firmCount();
// Loads the session's firm values from the row of CurrentFirmId (GetFirmDetails);
// a missing row or NULL columns give empty texts.
void getFirmDetails();
// Makes `firmId` the working firm: CurrentFirmId and the firm values.
void takeFirm(int firmId);
// The text of the firm's status-bar panel: FirmName (FirmInitials).
QString firmPanelText();

// What the main window must do when it is activated (the firm rules).
enum class FirmRule {
    Nothing,         // a firm is already chosen
    NoFirm,          // tell the user and open the firm master for the first firm
    TookSingle,      // the only firm was taken
    TookPlaceholder, // the only firm was taken and still bears the placeholder name
    MustChoose       // several firms: ask with frmUniversity
};
// Applies the data side of the rules: with exactly one firm and none chosen it
// takes that firm (its own id, whatever it is).
FirmRule applyFirmRules();

// The placeholder name of a firm that has not been set up yet.
inline const QString kPlaceholderFirmName = QStringLiteral("NAME OF YOUR ORGANIZATION");

// The firm choice dialog: every firm in a list; Ok takes the chosen one,
// Cancel ends the program.
class frmUniversity : public QDialog {
    Q_OBJECT
public:
    explicit frmUniversity(QWidget* parent = nullptr);
    // Ok: refuses with "Please Select University" when nothing is chosen.
    bool ok();
    // Cancel: ends the program at once.
    void cancel();

signals:
    void firmChosen();

protected:
    void reject() override;

private:
    QLabel* m_heading;
    QComboBox* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace telvo::app
