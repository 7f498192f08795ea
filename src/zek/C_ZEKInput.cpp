/*
 * Answers the scripts' modifier query from the shared input state and accepts the two keyboard
 * calls without acting on them.
 */
#include "zek/C_ZEKInput.h"

#include "renderer/C_TInput.h"
#include "zek/ZEK.h"

int C_ZEKInput::KeyModifier()
{
    // Fetched on each call and not kept, so no pointer is held here between calls.
    const C_TInput* input = C_TInput::getInstance();
    return input != nullptr ? input->getModifiers() : 0;
}

void C_ZEKInput::ShowVirtualKeyboard(QString /*text*/)
{
}

void C_ZEKInput::HideVirtualKeyboard()
{
}

void C_ZEKInput::RegisterZEKClass()
{
    ZEK::Class<C_ZEKInput, ZEK::Instance::NoCopy>("Input")
        .constructor<C_ZEKInput()>()
        .set("GetKeyModifier", &C_ZEKInput::KeyModifier)
        .set("ShowVirtualKeyboard", &C_ZEKInput::ShowVirtualKeyboard)
        .set("HideVirtualKeyboard", &C_ZEKInput::HideVirtualKeyboard);
}

void RegisterZEKInput()
{
    C_ZEKInput::RegisterZEKClass();
}
