#pragma once

struct lua_State;

// Global script functions on the resource table: creating resources from
// files of a location, image portions and recoloured copies, the size of an
// image, deletion, and skipping shared ids. Each returns the number of
// values it pushed.
int TCreateResource(lua_State* L);
int TCreateSubResource(lua_State* L);
int TCreateColoredResource(lua_State* L);
int TGetResourceSize(lua_State* L);
int TMigrateShiftGlobalResource(lua_State* L);
int TDeleteResource(lua_State* L);
