#pragma once

class C_TLogFile;

// The composition root: the one place where the hooks and factories that the
// lower layers declare meet their targets in the core and its components.
// The core's Init calls InstallCoreWiring once its components exist; test
// fixtures call it right after creating a core, so tests run the program's
// wiring (a test may then replace a hook with a recording stand-in).
// Every hook finds its target when it is called (through the singletons and
// the core's slots), so the wiring never outlives what it points at; a target
// missing at that moment makes the call a no-op, as an empty hook would.

// Installs every hook and factory, and sets the C library's collation to
// byte order (the scripts compare strings with it). Safe to call again: it
// replaces them.
void InstallCoreWiring();

// Clears every hook installed by InstallCoreWiring (the core's shut-down
// calls it before it deletes the components).
void RemoveCoreWiring();

// The factories of items and logical frames inside received records; part of
// InstallCoreWiring, also called alone by tools that only decode records.
void InstallRecordFactories();

// The log's hooks into the core (first errors to the backend log queue, the
// log session number in setting 51); part of InstallCoreWiring.
void InstallLogHooks(C_TLogFile* log);
