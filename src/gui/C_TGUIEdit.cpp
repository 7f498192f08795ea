/*
 * Creates a text field for a script, forwards its text and placeholder, and deletes it along with
 * the wrapper. The field is built before the base class is, so m_widget already points to a
 * C_THomeEdit when the constructor body runs.
 */
#include "gui/C_TGUIEdit.h"

#include "gui/C_THomeEdit.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"

#include <QLineEdit>

namespace {

C_THomeEdit* MakeField(int number)
{
    C_TMain* core = C_TMain::getInstance();
    I_TAdminGUI* window = core != nullptr ? core->m_adminGUI : nullptr;
    // Without a core or a window the field is still made, with no parent, so the accessors can use
    // Edit() without a null test.
    return new C_THomeEdit(window != nullptr ? window->GetMainWidget() : nullptr, window, number);
}

} // namespace

C_TGUIEdit::C_TGUIEdit(int number)
    : C_TGUIWidget(MakeField(number))
{
}

C_TGUIEdit::~C_TGUIEdit()
{
    // Deleting a child widget also removes it from its Qt parent, so the window does not delete it
    // again.
    delete m_widget;
}

C_THomeEdit* C_TGUIEdit::Edit() const
{
    return static_cast<C_THomeEdit*>(m_widget);
}

QString C_TGUIEdit::GetText()
{
    return Edit()->LineEdit()->text();
}

void C_TGUIEdit::SetText(const QString& text)
{
    Edit()->LineEdit()->setText(text);
}

void C_TGUIEdit::SetPlaceholder(QString& text)
{
    Edit()->LineEdit()->setPlaceholderText(text);
}

void C_TGUIEdit::RegisterZEKClass()
{
    ZEK::Class<C_TGUIEdit, ZEK::Instance::NoCopy> binding("GUIEdit");
    binding.constructor<C_TGUIEdit(int)>()
        .set("GetText", &C_TGUIEdit::GetText)
        .set("SetText", &C_TGUIEdit::SetText)
        .set("SetPlaceholder", &C_TGUIEdit::SetPlaceholder);
    BindCommonMethods(binding);
}
