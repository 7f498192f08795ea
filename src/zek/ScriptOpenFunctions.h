#pragma once

struct lua_State;

// Global script functions that reach outside the board: the web view (there
// is no web engine, so only the arguments are checked), an item's fading,
// web addresses and package files opened with the system, and the export and
// demonstration folders, the user's files. Each returns the number of values it pushed.
int TSetWebViewUrl(lua_State* L);
int TShowWebView(lua_State* L);
int TSetFading(lua_State* L);
int TOpenUrl(lua_State* L);
int TCheckUrl(lua_State* L);
int TOpenFile(lua_State* L);
int TOpenExportFolder(lua_State* L);
int TOpenDemoFolder(lua_State* L);
// The file dialogs of the scripts (one of each kind open at a time), the
// screen capture and the high-definition page of a converted document.
int TOpenImageFolder(lua_State* L);
int TExcelFileChosenByUser(lua_State* L);
int TChooseAFille(lua_State* L);
int TTakeScreenShot(lua_State* L);
int TExtractHDPage(lua_State* L);
