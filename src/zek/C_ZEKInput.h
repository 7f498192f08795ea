#pragma once

#include <QString>

#include "zek/I_ZEK.h"

// The scripts' view of the keyboard ("Input"): the modifiers of the latest
// key event of the board's one input state. Every object reads the same state.
class C_ZEKInput : public I_ZEK
{
public:
    // The framework's modifier flags of the latest key event; 0 before any
    // key event or without an input state.
    int KeyModifier();
    // The board edits with its own on-screen keyboard: these do nothing.
    void ShowVirtualKeyboard(QString text);
    void HideVirtualKeyboard();

    static void RegisterZEKClass();
};

// "Input" in the registration table.
void RegisterZEKInput();
