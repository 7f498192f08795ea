#pragma once

// Makes the script GUI classes known to the binder's default registry: the
// thirteen panel wrappers, "Webview", "GUIEdit" and "GUI". The window runs it
// for each package state the bridge initialises.
void RegisterScriptGUIClasses();
