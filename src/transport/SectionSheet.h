#pragma once
#include "platform/core/MessageService.h"

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QTableWidget;

namespace telvo::transport {

// What tells the sheets of a section apart on their top frame.
struct SheetLook {
    QString windowName;   // e.g. "frmVehicleAssign"
    QString caption;      // window caption, also the error log's
    QString sectionLabel; // e.g. "Class :"
    int sectionWidth = 240;
    int columns = 0;            // of the grid
    bool titledMessages = true; // messages titled with the program's name (else untitled)
};

// A sheet of the current students of one section of the firm: the frame
// "frmButton" with the section list, Start and Close, and the grid
// "flexData". Start loads the section's sheet; the button then reads Save,
// which writes the sheet whole and closes the screen. A load that failed
// offers no Save, so no student's row is dropped by a partial sheet. Esc
// closes. The screens give what their sheet holds and how it is read and written.
class SectionSheet : public QWidget {
    Q_OBJECT
public:
    // Start: loads the sheet of the section chosen.
    bool start();
    // Save: writes the sheet; the screen closes after "Records Saved".
    bool onSave();
    bool isLoaded() const { return m_loaded; }

protected:
    // The section's list with its label is on the frame; the screen adds its
    // own controls before Start, then calls finish() with what follows Close.
    SectionSheet(SheetLook look, QWidget* parent);
    void finish(const QList<QWidget*>& afterClose = {});

    // A check before loading (false: nothing is loaded).
    virtual bool readyToLoad() { return true; }
    // Empties the grid (headers kept) and the rows held.
    virtual void clearSheet() = 0;
    // Reads the section's rows and shows them (throws db::DbError).
    virtual void loadSheet(qint64 section) = 0;
    // Writes the sheet (throws db::DbError or TransportRefused).
    virtual void saveSheet(qint64 section) = 0;

    void keyPressEvent(QKeyEvent* e) override;

    // An untitled or program-titled message, as the look says.
    void say(const QString& text, MessageService::Icon icon) const;

    QWidget* frame() const { return m_frame; }
    QHBoxLayout* top() const { return m_top; }
    QComboBox* section() const { return m_section; }
    QTableWidget* grid() const { return m_grid; }

private:
    SheetLook m_look;
    bool m_loaded = false;
    QWidget* m_frame = nullptr;
    QHBoxLayout* m_top = nullptr;
    QComboBox* m_section = nullptr;
    QPushButton* m_start = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace telvo::transport
