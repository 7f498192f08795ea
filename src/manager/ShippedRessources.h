#pragma once

// The resource package checks of the start-up, main package first, then the
// table packages, the themes and the languages, once per process: the entry
// point runs them before the splash (whose picture the "Default" theme
// holds), C_TMain::Init when they have not run yet.
void CheckShippedRessources();
