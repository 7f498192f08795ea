#pragma once

#include "gui/C_TWidgetLua.h"

class QLineEdit;
class QVBoxLayout;

// A one-line field that a package script made over the main window. Return
// in it calls the current package's global EditOnReturnPressed with the
// field's number, so one handler serves several fields; the handler reads
// the text itself. Made hidden.
class C_THomeEdit : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_THomeEdit(QWidget* parent, I_TAdminGUI* mainWindow, int number);

    QLineEdit* LineEdit() const { return m_edit; }
    int Number() const { return m_number; }

public slots:
    void onPressed();

private:
    int m_number;
    QVBoxLayout* m_layout;
    QLineEdit* m_edit;
};
