#pragma once

struct lua_State;

// Global script functions on the machine's video: sharing the webcam or
// another video source into a stream resource, and a still copy of a
// stream's current picture as a new image resource. Each returns the number
// of values it pushed.
int TShareWebcam(lua_State* L);
int TShareCustomDevice(lua_State* L);
int TTakeResourceSnapshot(lua_State* L);
