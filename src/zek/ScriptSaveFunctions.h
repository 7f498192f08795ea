#pragma once

struct lua_State;

// Global script functions that take content off the board: a note's text
// saved as a file of the export folder, an object's picture saved (carrying
// the room's confidentiality label) and put on the clipboard, an object
// duplicated as a new image, an image resource saved or put on the
// clipboard, a text put on the clipboard. Each returns the number of values
// it pushed (none).
int TPutStringInClipboard(lua_State* L);
int TPutImageInClipboard(lua_State* L);
int TSaveImage(lua_State* L);
int TSaveObject(lua_State* L);
int TDupplicateObject(lua_State* L);
