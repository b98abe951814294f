#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <optional>

class QComboBox;
class QRadioButton;

namespace telvo::inventory {

// The list of items: all of them, one tag's or one stock group's, each with
// its code, name, rate, VAT and sales-tax percentages, purchase unit, tag and
// group. Keys are bound.
enum class ItemListScope { Detailed, Tagwise, Groupwise };
report::ReportQuery itemListQuery(ItemListScope scope, qint64 key = 0);

// "List of Items...": the criteria screen of the list; it opens on the whole list.
class rptItemDetails : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptItemDetails(QWidget* parent = nullptr);
    void GetReport() override;

    QRadioButton* detailed() const { return m_detailed; }
    QRadioButton* tagwise() const { return m_tagwise; }
    QRadioButton* groupwise() const { return m_groupwise; }
    QComboBox* tags() const { return m_tags; }
    QComboBox* groups() const { return m_groups; }

private:
    QRadioButton *m_detailed = nullptr, *m_tagwise = nullptr, *m_groupwise = nullptr;
    QComboBox *m_tags = nullptr, *m_groups = nullptr;
};

} // namespace telvo::inventory
