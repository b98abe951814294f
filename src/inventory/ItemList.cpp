/*
 * Builds the query behind the list of items and the criteria screen that runs it. The constructor
 * lays out three radio buttons and two lists, then shows the whole list at once. GetReport() turns
 * the checked button into a scope and a key for itemListQuery(), puts the chosen name in the title
 * and passes the query to showQuery().
 */
#include "inventory/ItemList.h"

#include "platform/db/BoundValue.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::inventory {

namespace {

// Quantities and rates are kept in ten-thousandths: the list shows them as numbers.
const char* const kSelect =
    "SELECT ITEM_MASTER.ITEM_ID, ITEM_MASTER.ITEM_CODE / 10000.0 AS ITEM_CODE, ITEM_MASTER.ITEM_NAME, "
    "ITEM_MASTER.ITEM_RT / 10000.0 AS ITEM_RT, ITEM_MASTER.VAT_PER / 10000.0 AS VAT_PER, "
    "ITEM_MASTER.ST_PER / 10000.0 AS ST_PER, ITEM_UNIT.UNIT_CODE, ITEM_UNIT.UNIT_NAME, TAG_MASTER.TAG_NAME, "
    "STOCKGROUPMASTER.NAME FROM STOCKGROUPMASTER INNER JOIN ITEM_MASTER ON STOCKGROUPMASTER.ST_GR_ID = "
    "ITEM_MASTER.ST_GR_ID INNER JOIN TAG_MASTER ON TAG_MASTER.TAG_ID = ITEM_MASTER.TAG_ID INNER JOIN "
    "ITEM_UNIT ON "
    "ITEM_UNIT.UNIT_ID = ITEM_MASTER.UNIT_ID";

} // namespace

// The joins are inner ones, so an item with no group, tag or purchase unit does not appear in any
// scope. Dividing by 10000.0 rather than 10000 keeps the decimals: a stored rate of 125000 is
// listed as 12.5.
report::ReportQuery itemListQuery(ItemListScope scope, qint64 key) {
    report::ReportQuery q{QLatin1String(kSelect), {}, QStringLiteral("DETAILED LIST OF ITEMS")};
    // The condition is appended to the end of kSelect, which therefore must not gain a WHERE or
    // ORDER BY of its own. Detailed adds nothing and ignores the key.
    if (scope == ItemListScope::Tagwise) {
        q.sql += QStringLiteral(" WHERE ITEM_MASTER.TAG_ID = :key");
        q.binds[QStringLiteral(":key")] = db::bigint(key);
    } else if (scope == ItemListScope::Groupwise) {
        q.sql += QStringLiteral(" WHERE ITEM_MASTER.ST_GR_ID = :key");
        q.binds[QStringLiteral(":key")] = db::bigint(key);
    }
    return q;
}

rptItemDetails::rptItemDetails(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptItemDetails"), QStringLiteral("List of Items..."),
                           QStringLiteral("dsrItemDetails"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_tagwise = new QRadioButton(QStringLiteral("Tagwise"), f);
    m_tagwise->setObjectName(QStringLiteral("optTagwise"));
    m_groupwise = new QRadioButton(QStringLiteral("Groupwise"), f);
    m_groupwise->setObjectName(QStringLiteral("optGroupwise"));
    m_detailed = new QRadioButton(QStringLiteral("Detailed"), f);
    m_detailed->setObjectName(QStringLiteral("optDetailed"));
    // Radio buttons under one parent exclude each other, so checking another clears this one. It
    // matches the query shown at the end of the constructor.
    m_detailed->setChecked(true);
    m_tags = new QComboBox(f);
    m_tags->setObjectName(QStringLiteral("cboTag"));
    m_groups = new QComboBox(f);
    m_groups->setObjectName(QStringLiteral("cboGroupwise"));
    for (QComboBox* c : {m_tags, m_groups}) {
        // The lists can be typed into, but typed text is not added as a new entry.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(18);
    }
    reportButton()->setText(QStringLiteral("Report"));
    g->addWidget(m_tagwise, 0, 0);
    g->addWidget(m_tags, 0, 1);
    g->addWidget(m_groupwise, 0, 2);
    g->addWidget(m_groups, 0, 3);
    g->addWidget(m_detailed, 0, 4);
    g->addWidget(reportButton(), 0, 5);
    g->setColumnStretch(6, 1);
    ui::fillCombo(
        m_tags,
        QStringLiteral("SELECT TAG_ID, TAG_NAME FROM TAG_MASTER ORDER BY TAG_NAME NULLS FIRST, TAG_ID"), {},
        QStringLiteral("TAG_NAME"), QStringLiteral("TAG_ID"));
    // Leaves no tag chosen, so the first one in the list is not taken for a choice.
    m_tags->setCurrentIndex(-1);
    ui::fillCombo(
        m_groups,
        QStringLiteral("SELECT ST_GR_ID, NAME FROM STOCKGROUPMASTER ORDER BY NAME NULLS FIRST, ST_GR_ID"), {},
        QStringLiteral("NAME"), QStringLiteral("ST_GR_ID"));
    m_groups->setCurrentIndex(-1);
    showQuery(itemListQuery(ItemListScope::Detailed));
}

// When needChoice() returns false the method ends before showQuery(), and no new query is shown.
void rptItemDetails::GetReport() {
    if (m_tagwise->isChecked()) {
        if (!needChoice(m_tags, QStringLiteral("Please select a Tag...")))
            return;
        report::ReportQuery q = itemListQuery(ItemListScope::Tagwise, ui::comboKey(m_tags));
        // The tag's name replaces the general title: a tag "Paper" heads its list "PAPER".
        q.title = ui::comboText(m_tags).toUpper();
        showQuery(q);
    } else if (m_groupwise->isChecked()) {
        if (!needChoice(m_groups, QStringLiteral("Please select a Group...")))
            return;
        report::ReportQuery q = itemListQuery(ItemListScope::Groupwise, ui::comboKey(m_groups));
        q.title = ui::comboText(m_groups).toUpper();
        showQuery(q);
    } else {
        showQuery(itemListQuery(ItemListScope::Detailed));
    }
}

} // namespace telvo::inventory
