#pragma once
#include "students/Admission.h"

#include <QMap>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::students {

// The fields of a student entry screen by their control names. The admission
// screen and the re-admission screen keep their fields so and share here what
// reads, shows and limits the fields they have in common: the class, section
// and session, the person, the addresses, the office numbers and the lists of
// blood group, status and admission type.
struct StudentFields {
    QMap<QString, QLineEdit*> lines;
    QMap<QString, QPlainTextEdit*> texts;
    QMap<QString, QComboBox*> combos;
    QMap<QString, ui::DateEdit*> dates;
};

// The key of a list's chosen entry as the screen counts it; nothing when none.
using ChosenKey = std::function<std::optional<qint64>(const QComboBox*)>;

// Reads the common fields into `f`, the lists' keys through `key`.
void readCommonFields(const StudentFields& s, AdmissionForm& f, const ChosenKey& key);

// Shows `f` in the common fields. A list whose key is empty or matches none of
// its entries shows no entry (nothing of the record shown before stays); the
// class is chosen before its sections and the state before its cities. The
// blood group, sex and marital status show their text, an entry of their
// list or not.
void showCommonFields(const StudentFields& s, const AdmissionForm& f, const ChosenKey& key);

// The age boxes beside the birth date (txtYr, txtMonth), as on `today`.
void showAgeBeside(const StudentFields& s, const QDate& today);

// Limits the common text fields to their STUDENT_MASTER columns.
void limitCommonFields(QWidget* screen);

// The keyboard order of a screen: its named controls in the order given
// (a name the screen lacks is passed over).
void setTabOrderByNames(QWidget* screen, std::initializer_list<const char*> names);

// Shows a text in a list: its entry when it has one, otherwise an entry added
// for it, which removeShownTexts takes away again.
void showTextInList(QComboBox* c, const QString& text);
void removeShownTexts(QComboBox* c);
// True when the entry at `index` is one added by showTextInList.
bool isShownText(const QComboBox* c, int index);

} // namespace telvo::students
