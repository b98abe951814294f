/*
 * Answers which table and column pairs hold the key of a given master, from a table built once in
 * memory. The lookup turns the name to upper case first, so the keys of the map have to be written
 * in upper case. A master can appear both as a key and inside another's list: cities hold a
 * STATE_ID and are themselves named by students, employees and vendors. Nothing here touches the
 * database; the caller gets a list and acts on it.
 */
#include "masters/References.h"

#include <map>

namespace telvo::masters {

QList<ui::MasterReference> referencesTo(const QString& masterTable) {
    using R = ui::MasterReference;
    // Built on the first call and kept for the life of the program. A new table that stores a
    // master's key needs its own line under that master, or entries it still uses would not be
    // reported here.
    static const std::map<QString, QList<R>> refs{
        {QStringLiteral("CAST_MASTER"), {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("CAST_ID")}}},
        {QStringLiteral("LANGUAGE_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("LANGUAGE_ID")}}},
        {QStringLiteral("NATIONALITY_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("NATIONALITY_ID")}}},
        {QStringLiteral("RELIGION_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("RELIGION_ID")}}},
        {QStringLiteral("STATE_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("STATE_ID")},
          R{QStringLiteral("CITY_MASTER"), QStringLiteral("STATE_ID")}}},
        {QStringLiteral("COURSE_CATEGORY_MASTER"),
         {R{QStringLiteral("COURSE_MASTER"), QStringLiteral("COURSE_CATEGORY_ID")}}},
        {QStringLiteral("COURSE_MASTER"),
         {R{QStringLiteral("SEMESTER_MASTER"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("PAPER_MASTER"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("MARKSHEET"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("FEES_OUT"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("COURSE_FEE_STRUCT"), QStringLiteral("COURSE_ID")},
          R{QStringLiteral("COURSE_FEE_MONTHLY"), QStringLiteral("COURSE_ID")}}},
        {QStringLiteral("SEMESTER_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("SEMESTER_ID")},
          R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEMESTER_ID")},
          R{QStringLiteral("MARKSHEET"), QStringLiteral("SEMESTER_ID")},
          R{QStringLiteral("COURSE_FEE_MONTHLY"), QStringLiteral("SEMESTER_ID")}}},
        {QStringLiteral("SESSION_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("SESSION_ID")},
          R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SESSION_ID")},
          R{QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("SESSION_ID")}}},
        {QStringLiteral("BATCH_MASTER"),
         {R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("BATCH_ID")}}},
        {QStringLiteral("CHECKLIST"), {R{QStringLiteral("STUDENT_DOCS"), QStringLiteral("CLST_ID")}}},
        {QStringLiteral("HOUSE_MASTER"),
         {R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("HOUSE_ID")}}},
        {QStringLiteral("CITY_MASTER"),
         {R{QStringLiteral("STUDENT_MASTER"), QStringLiteral("CITY_ID")},
          R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("CITY_ID")},
          R{QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("CITY_ID")},
          R{QStringLiteral("VENDOR_MASTER"), QStringLiteral("CITY_ID")}}},
        {QStringLiteral("AREA_MASTER"),
         {R{QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("AREA_ID")}}},
    };
    // Upper case first, because a table may be spelt differently elsewhere:
    // "Course_Category_Master" becomes "COURSE_CATEGORY_MASTER" and is found, where the name as
    // given would miss.
    const auto it = refs.find(masterTable.toUpper());
    // A master without an entry gives an empty list and no error, so a misspelt name looks the
    // same as a master that nothing refers to.
    return it == refs.end() ? QList<R>{} : it->second;
}

} // namespace telvo::masters
