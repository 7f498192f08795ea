#pragma once

#include "zek/I_TScriptBridge.h"

#include <QMutex>
#include <QString>

#include <memory>

class C_TScriptLimits;
struct lua_State;

// The script bridge of one package: owns the package's Lua 5.2 state and is
// the only way the rest of the system calls into the package's scripts. Each
// call-out looks a global function up by its fixed name, pushes its
// arguments, runs it in protected mode and turns its result into a value; a
// script error is logged (the call-out's line with the debug text, then the
// return-code line) and never goes further, and the Lua stack is left as it
// was found. Without a state (a set-up that never ran, or a closed one)
// every call-out answers its error value and calls nothing. GUI thread only; the mutex is held during TFrameUpdate so a
// platform callback arriving meanwhile is dropped instead of re-entering.
class C_TLUABridge : public I_TScriptBridge
{
public:
    explicit C_TLUABridge(I_TPackage* package);
    ~C_TLUABridge() override;
    C_TLUABridge(const C_TLUABridge&) = delete;
    C_TLUABridge& operator=(const C_TLUABridge&) = delete;

    // State set-up (C_TLUABridgeSetup.cpp).
    bool InitLocal(const QString& mainScriptPath) override;

    bool InitGlobal(bool fromSave) override;
    bool InitGlobalRes(bool fromSave) override;
    void SetGlobalPhase() override { m_global = true; }
    void Start() override;
    bool Export() override;
    bool TryToQuit(int reason) override;
    bool TakeEndOfTable(int reason) override;
    void CancelQuit() override;
    bool Shut() override;
    bool Update() override;
    void Error(int code) override;
    void SetPackage(I_TPackage* package) override { m_package = package; }
    I_TPackage* GetPackage() override { return m_package; }
    bool CallPropertyEvent(const QString& function, I_TProperty* property, int index, void* oldValue,
                           void* newValue) override;
    bool ClicCallBack(const QString& function, unsigned int itemId) override;
    int CreateATxtDocument(const QString& text1, const QString& text2) override;
    int DeployADocument(const QString& text, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8,
                        bool b1) override;
    int CreateADocument(const QString& text, int i1, int i2, int i3, int i4, bool b1, int i5, bool b2) override;
    bool CheckExcelFile(const QString& path) override;
    bool AddAPageToDocument(unsigned int document, unsigned int resource) override;
    void EndDocument(unsigned int document) override;
    bool PlateformCallBack(const QString& name, const QVariantList& parameters) override;
    void ProjectorUpdate(int i1, int i2, bool b1) override;
    bool LoadItem(unsigned int itemId, int type, const QString& version) override;
    void SetSelectedRoom(int index) override;
    bool IsTableOpen(unsigned char zone) override;
    lua_State* GetLuaState() override { return m_state; }

    bool IsSessionStarted() const { return m_sessionStarted; }
    QString GetMainScriptPath() const { return m_mainScriptPath; }

    // The script call stack of state, one line per level above the running
    // native function: "\r\n callstack:" then "\r\n file=<source> line=<n> : <name>"
    // per level; backslashes become "/". Used at the end of script error lines.
    // A script deep in its own recursion has as many levels as its memory
    // holds: the first kTraceLevels are shown, then "\r\n … (N more levels)".
    static constexpr int kTraceLevels = 24;
    static QString lua_stacktrace(lua_State* state);
    // "SYSTEM > " + name + the text of a Lua return code, at ErrorScript.
    static void InitAnalyseLUAReturn(const QString& name, int code);

    // The table's global phase, shared by every bridge: false from a state's
    // set-up until the session description arrives, true until Shut.
    static bool m_global;

private:
    // How one call-out reads its result.
    enum class eResult
    {
        None,
        Boolean,
        Integer
    };
    struct S_TCallOut
    {
        const char* global;         // the script function
        int results;                // results asked for (0 or 1)
        eResult read;               // how the top value is read on success
        const char* errorLine;      // ErrorScript text before the debug text
        const char* returnCodeName; // name for InitAnalyseLUAReturn; null: no such line
    };
    // Pushes the global (read raw: a metatable on _G never runs outside the
    // protected call); false and nothing pushed when check is set and it is
    // no function.
    bool PushGlobal(const char* name, bool check);
    // Calls the function under its nargs arguments; true on success with the
    // result read into value (and popped); on a Lua error logs, pops the
    // message and answers false.
    bool Call(const S_TCallOut& callOut, int nargs, long long& value);
    // The call-outs a package may leave out. The first call of a missing one
    // fails as the Lua error it is, logged once; the name is then remembered
    // and later calls answer the error value without asking the script
    // again, until the script's next lifecycle step may have defined it.
    enum e_TOptional : unsigned
    {
        OPTIONAL_FRAME_UPDATE = 1u << 0,
        OPTIONAL_SHUT = 1u << 1,
        OPTIONAL_EXPORT = 1u << 2,
        OPTIONAL_TRY_TO_QUIT = 1u << 3,
        OPTIONAL_CANCEL_QUIT = 1u << 4,
        OPTIONAL_SESSION_ERROR = 1u << 5,
        OPTIONAL_PLATEFORM_CALLBACK = 1u << 6,
        OPTIONAL_SET_SELECTED_ROOM = 1u << 7,
    };
    // Pushes the global unless it is remembered missing (false, nothing
    // pushed); a nil global is pushed and remembered.
    bool PushOptional(const char* name, e_TOptional which);
    // The lifecycle call-out with a check of the global and a false answer logged.
    bool CallChecked(const char* global, const QString& missingLine, const QString& falseLine, const char* errorLine,
                     int nargs, bool& value);

    // Closes the state and drops everything of the table that refers to it.
    void CloseState();

    // Set-up steps (C_TLUABridgeSetup.cpp).
    void OpenLibraries(bool developerMode);
    // The package's finalizers (C_TLUABridgeFinalizers.cpp). The VM runs a
    // "__gc" with the state's hooks off, where neither the instruction count
    // nor the clock reaches, and throws its error at whatever allocation ran
    // the collector. So the VM finalizes no table of the package itself:
    // setmetatable gives a table whose metatable has "__gc" a sentinel of the
    // bridge's own, whose native finalizer runs the table's "__gc" (looked up
    // then, as the VM would) on a thread of its own as a call from the
    // program: within the bound of the call it comes in, or a bound of its
    // own between calls and while the state closes. Its error is logged and
    // ends nothing else; one that runs past its bound disables the state at
    // once (told as other stopped tables are), and no finalizer of a
    // disabled state runs, so that closing it never waits on the package.
    // getmetatable answers a read-only view of the metatables of native
    // values, whose "__gc" the VM would otherwise run as the script set it.
    void InstallFinalizers();
    static int RunFinalizer(lua_State* L);
    // A finalizer ended with an error, or ran past its bound.
    void FinalizerFailed(lua_State* thread, bool ranPast);
    void RestrictToTextChunks(const QString& librariesFolder, const QString& packageFolder);
    // Loads bytes as one text chunk (binary and cut chunks are errors) and
    // runs it; false with the error value on the stack.
    bool RunChunk(const QByteArray& bytes, int results);

    // The state's bounds, made with it and released after it is closed.
    std::unique_ptr<C_TScriptLimits> m_limits;
    lua_State* m_state = nullptr;
    // Registry reference of the text "TFrameUpdate": the per-frame look-up
    // takes it by number instead of hashing the name every tick.
    int m_frameUpdateName = -2; // LUA_NOREF until the state exists
    QString m_mainScriptPath;
    // The table's name, as the person knows it.
    QString m_tableName;
    bool m_finalizerErrorLogged = false;
    bool m_finalizersTooDeepLogged = false;
    I_TPackage* m_package = nullptr;
    bool m_sessionStarted = false;
    unsigned m_missing = 0; // e_TOptional bits
    QMutex m_mutex;
};
