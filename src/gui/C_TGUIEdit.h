#pragma once

#include "gui/C_TGUIWidget.h"

#include <QString>

class C_THomeEdit;

// "GUIEdit": a one-line field a script makes with GUIEdit(number) over the
// main window; the script's value owns the field and deletes it when it is
// collected or its Lua state closes.
class C_TGUIEdit : public C_TGUIWidget
{
public:
    explicit C_TGUIEdit(int number);
    ~C_TGUIEdit() override;

    QString GetText();
    void SetText(const QString& text);
    void SetPlaceholder(QString& text);

    C_THomeEdit* Edit() const;

    static void RegisterZEKClass();
};
