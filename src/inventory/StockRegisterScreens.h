#pragma once
#include "inventory/StockRegister.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::inventory {

// "Stock Register Generation...": builds this workstation's register of the
// chosen period in one go, then opens the stock register report and closes.
class frmSTN_QTY : public QDialog {
    Q_OBJECT
public:
    explicit frmSTN_QTY(QWidget* parent = nullptr);
    void setPeriod(const QDate& from, const QDate& to);
    // The OK button: false (after saying why) when the build failed.
    bool generate();

private:
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    QLabel* m_step = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_ok = nullptr;
};

// The stock register and the closing stock, twins over this workstation's
// register: every item with "Detailed Report", else the ticked items (every
// item when none is ticked), titled with the register's period and, for a
// choice, the highlighted item's name.
class StockLedgerScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    enum class Kind { Register, Closing };
    StockLedgerScreen(Kind kind, QWidget* parent = nullptr);
    void GetReport() override;

    QListWidget* items() const { return m_items; }
    QCheckBox* detailed() const { return m_detailed; }
    std::optional<StockPeriod> period() const { return m_period; }

private:
    Kind m_kind;
    std::optional<StockPeriod> m_period;
    QListWidget* m_items = nullptr;
    QCheckBox* m_detailed = nullptr;
};

class rptStockRegisterDetail : public StockLedgerScreen {
    Q_OBJECT
public:
    explicit rptStockRegisterDetail(QWidget* parent = nullptr) : StockLedgerScreen(Kind::Register, parent) {}
};

class rptClosingStock : public StockLedgerScreen {
    Q_OBJECT
public:
    explicit rptClosingStock(QWidget* parent = nullptr) : StockLedgerScreen(Kind::Closing, parent) {}
};

// "Stock Register..." (the stock status): the purchases and the staff issues
// of a period, each summed on its own side, for the ticked items or all.
class rptStockRegister : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStockRegister(QWidget* parent = nullptr);
    void GetReport() override;
    void setPeriod(const QDate& from, const QDate& to);

    QListWidget* items() const { return m_items; }
    QCheckBox* detailed() const { return m_detailed; }

private:
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    QListWidget* m_items = nullptr;
    QCheckBox* m_detailed = nullptr;
};

} // namespace telvo::inventory
