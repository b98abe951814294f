#pragma once
#include "students/ImageStore.h"
#include "students/StudentSearch.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace telvo::students {

// "Student Images...": six pictures of a student (two photographs, two of the
// student's signature, two of the father's), chosen from files, checked to be
// pictures and kept as blobs in STUDENT_IMG; shown decoded in memory. The
// screen keeps the keys of the student it shows, as the search handed them
// back; a save stores onto that student and no other.
class frmStudentImages : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentImages(QWidget* parent = nullptr);

    void OnLoad();        // reset: nothing shown
    void OnEdit();        // editing the shown student's pictures
    void OnSave();        // stores the chosen pictures
    void OnClose();       // Cancel while editing, otherwise closes
    void FillFromCombo(); // shows the student picked last (shownStudentId()) with its pictures
    void cmdLoadClick();
    void cmdaddClick();
    void cmdeditClick();
    void cmddeleteClick();
    // Reads a chosen file into a slot (1 to 6); false after telling the user.
    bool chooseFile(int slot, const QString& path);

    // The picture a slot's box shows (a null image for the placeholder).
    QImage shownPicture(int slot) const;
    bool isEditing() const;
    // The student on the screen (0 after a reset).
    qint64 shownStudentId() const { return m_student.studentId; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showPicture(int slot, const QByteArray& bytes);
    void showDecoded(int slot, const QImage& picture);
    void setEditing(bool editing);

    QGroupBox* m_entry = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr,
                *m_load = nullptr;
    QLineEdit *m_name = nullptr, *m_address = nullptr, *m_phone = nullptr, *m_mail = nullptr;
    QComboBox *m_course = nullptr, *m_session = nullptr, *m_city = nullptr;
    QLabel* m_boxes[6] = {};
    QImage m_shown[6];
    QMap<int, QByteArray> m_chosen;
    FoundEnrolment m_student; // the keys of the student shown, as the search picked them
};

} // namespace telvo::students
