#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TSavePanel.h"

#include <QPixmap>

class QEvent;
class QKeyEvent;
class QMoveEvent;
class QResizeEvent;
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
    // The height the form gives the panel, whatever a layout gave it since.
    int FormHeight() const { return m_formHeight; }
    // The preview with no save chosen: it says there is none only when the
    // list holds none, else it stays empty beside the listed saves.
    void ShowNothingChosen();
    // The save's picture, shown whole at whatever size the panel leaves it:
    // a null one leaves the text the preview holds.
    void ShowPicture(const QPixmap& picture);

    // Once the panel is laid out again: logs its extent and the centres, in
    // the window, of its rows and of the buttons it shows, where a person
    // reading the log finds them.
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
    // Given less height than its form has, the panel still shows its rows,
    // buttons and fields whole.
    void resizeEvent(QResizeEvent* event) override;
    // A window's layout after its resize moves the panel: where it now lies
    // is logged too.
    void moveEvent(QMoveEvent* event) override;
    // The preview's new size scales the picture to it again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the panel lacks of its form's height comes off the list, whose
    // rows scroll. The picture takes what the save's name, buttons and
    // fields leave under them; where that is too little to tell one board
    // from another, it stands at their right, as tall as they are, and the
    // list gives up width for it. Some 120 pixels keep the rows, the buttons
    // and the fields in view.
    void FitHeight(int height);
    // Puts the picture under the fields or at their right.
    void PlacePicture(bool beside);
    // The picture scaled to the preview's present size, its proportions kept.
    void ScalePicture();

    // The form's height and the minimums it gives the list.
    int m_formHeight = 0;
    int m_listHeight = 0;
    int m_listWidth = 0;
    // The save's picture as read, before it is scaled to the preview.
    QPixmap m_picture;
    bool m_pictureBeside = false;
    // A report of the places is asked for and not yet written.
    bool m_logPending = false;
    // The key of the selected save; -1 until one is selected.
    int m_selectedIndex = -1;
};
