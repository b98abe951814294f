#pragma once
#include "security/UserRights.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::security {

// "Role Manager...": the six rights of one user per module. The grid lists
// every module with the user's "Y"/"N"; typing into a right cell edits it, and
// "Save Changes" replaces the user's ROLE_MANAGER rows with the grid.
class FrmRoleManager : public QWidget {
    Q_OBJECT
public:
    explicit FrmRoleManager(QWidget* parent = nullptr);

    // Grid columns.
    enum Column { ColSno, ColId, ColMenu, ColTree, ColName, ColFirstRight, ColLastRight = ColFirstRight + 5 };

    void showUserDetails(); // as a click on cboUser
    void showRights();      // "S&how / Refresh"
    bool saveChanges();     // "&Save Changes": true when saved
    void clearGrid();

    // Cell editing, as the keyboard drives it.
    void startCellEdit(int keyCode);
    void normaliseCell(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fillGrid();
    bool fillRights();
    void fillFailed(const QString& number, const QString& description);
    void commitEditBox();
    void mergeGroups();
    std::vector<ModuleRights> gridModules() const;

    QComboBox* m_cboUser;
    QLabel* m_lblUserType;
    QLabel* m_lblCreateDate;
    QLabel* m_lblLastAccess;
    QPushButton* m_cmdShow;
    QTableWidget* m_grid;
    QLineEdit* m_txtPosition;
    QLineEdit* m_txtContent;
    std::optional<qint64> m_shownUser;
    bool m_filling = false;
};

} // namespace telvo::security
