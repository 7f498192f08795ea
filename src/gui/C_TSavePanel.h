#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TSavePanel.h"

class QKeyEvent;
class QShowEvent;

// The saved meetings of the start page: the list, a preview and the rename and delete buttons.
class C_TSavePanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TSavePanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators, and the
    // preview's words and date in the new language.
    void retranslateUi();

    // Remembers the selected save; rename and delete apply to a real one only.
    void SelectMeeting(int key);
    int SelectedMeeting() const { return m_selectedIndex; }
    // The preview with no save chosen: it says there is none only when the
    // list holds none, else it stays empty beside the listed saves.
    void ShowNothingChosen();

    // Once the panel is laid out again: logs the centres, in the window, of
    // its rows and of the buttons it shows, where a person reading the log
    // finds them.
    void LogPlaces();

    Ui::SavePanel ui;

public slots:
    // Ask the main window to rename the selected save, or to delete it
    // after a question.
    void OnRenameClicked();
    void OnDeleteClicked();

protected:
    // Whoever shows the panel, the window or a home script, its places are
    // logged.
    void showEvent(QShowEvent* event) override;
    // Escape, which the name field lets through, cancels a rename.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The key of the selected save; -1 until one is selected.
    int m_selectedIndex = -1;
};
