#pragma once
#include "transport/SectionSheet.h"
#include "transport/Transport.h"

namespace telvo::transport {

// "Vehicle Option for Students...": the current students of a section with
// the twelve months in which each uses the transport ("Y" or "N"); DEL (or a
// double-click) on a month changes it.
class frmStudentVehicleOption : public SectionSheet {
    Q_OBJECT
public:
    explicit frmStudentVehicleOption(QWidget* parent = nullptr);

    // The sheet as the grid now holds it.
    QVector<OptionRow> rows() const;

protected:
    void clearSheet() override;
    void loadSheet(qint64 section) override;
    void saveSheet(qint64 section) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<OptionRow> m_rows;
};

} // namespace telvo::transport
