#pragma once
#include "transport/Transport.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace telvo::transport {

// "Vehicle Option for Students...": the current students of a section with
// the twelve months in which each uses the transport ("Y" or "N"). Start loads
// the section; Save writes it whole and closes. A load that failed offers no
// Save, so no student's options are dropped by a partial sheet.
class frmStudentVehicleOption : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentVehicleOption(QWidget* parent = nullptr);

    bool start();
    bool onSave();
    // The sheet as the grid now holds it.
    QVector<OptionRow> rows() const;
    bool isLoaded() const { return m_loaded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void clearGrid();

    QVector<OptionRow> m_rows;
    bool m_loaded = false;
    QComboBox* m_section = nullptr;
    QPushButton* m_start = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace telvo::transport
