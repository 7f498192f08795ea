#pragma once

#include <functional>

// Makes every native type that table scripts work with known to the default
// binder registry (ZEK::Manager::defaultManager()), in one fixed order. The
// script bridge calls it for every Lua state it creates, after registerZEK and
// before the first script runs; each run replaces the entries of the previous
// one under the same types and names. GUI thread; no result, no log line.
void RegisterZEKTypes();

// The registrations of classes whose owners sit above the binder. The
// composition root installs them at start-up; an empty hook registers nothing,
// so a state made without the wiring simply lacks those classes.
struct S_TZEKRegistrationHooks
{
    // C_TRoom::RegisterZEKClass(): "Room".
    std::function<void()> room;
    // The main window's script GUI classes: the panel wrappers, "Webview",
    // "GUIEdit" and "GUI".
    std::function<void()> gui;
};
void SetZEKRegistrationHooks(const S_TZEKRegistrationHooks& hooks);
const S_TZEKRegistrationHooks& GetZEKRegistrationHooks();
