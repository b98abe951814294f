#pragma once
#include <QString>
#include <vector>

class QMenuBar;
class QWidget;

namespace telvo::app {

// One entry of the main menu. The whole menu is a table of these, in menu
// order; the menu bar is built from it.
struct MenuEntry {
    const char* top;  // name of the top-level menu ("mnuEM"), or the item's own name for a top-level item
    const char* path; // nested submenu captions, ">" between levels ("Student Circulation>Reports"); "" none
    const char* name; // the item's name ("mnusrmMasterFeesCollection")
    const char* caption; // "-" for a separator line
    const char* module;  // module name of the rights check; "" when the item asks none
    int action;          // action code of the rights check (5 open, 6 print, 1 add, 4 delete); 0 none
    const char* screen;  // window name it opens (the school screen of a twin); "" when it has no handler
    const char* college; // the college screen of a twin item; "" otherwise
    // What the rights question names as the work in hand (the log of a refusal
    // quotes it): nullptr the module itself, kKeepActiveModule nothing new.
    const char* active;
};

// Marks an entry whose rights question names nothing new (rights::kAsLastNamed).
extern const char* const kKeepActiveModule;

// A top-level menu: its name and caption, and whether it starts switched off.
struct TopMenu {
    const char* name;
    const char* caption;
    bool switchedOff;
};

const std::vector<TopMenu>& topMenus();
const std::vector<MenuEntry>& menuEntries();
// The entry of that name, or nullptr.
const MenuEntry* findMenuEntry(const QString& name);

// The window name an entry opens for the installation's kind: the twin items
// choose by InstitutionKind ("SCHOOL" / "COLLEGE", exact), "Form/Prospectus
// Fee" takes its college screen for any kind but "SCHOOL". "" when the entry
// opens nothing (no handler, a separator, or a kind that has no screen).
QString screenFor(const MenuEntry& e, const QString& institutionKind);

// Runs an entry as the menu does: asks the program's rights check for the
// module and action the entry names, with its subject (the table is the one
// place that names them; the screens' openers ask no right of their own), then
// opens its screen through the screen registry. The two end-of-session entries ask the
// closing question. An error escaping the screen is reported through the
// error handler; it never ends the program unless the error handler does
// (a lost connection). Returns true when a screen was asked to open.
bool runMenuEntry(const MenuEntry& e, QWidget* mainWindow);

// The end-of-session question ("Do You want to end this Session..."); Yes ends the program.
void askEndSession();

} // namespace telvo::app
