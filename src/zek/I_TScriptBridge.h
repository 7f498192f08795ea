#pragma once

#include <QString>
#include <QVariantList>

class I_TPackage;
class I_TProperty;
struct lua_State;

// A package's way into its scripts: each call-out runs one global script
// function of the package's Lua state. The slots keep their order; the
// default answers run no script and report nothing done.
class I_TScriptBridge
{
public:
    virtual ~I_TScriptBridge() = default;

    // Creates the state, registers the script interface, runs the library
    // scripts and the main script, then its TInitLocal.
    virtual bool InitLocal(const QString& /*mainScriptPath*/) { return false; }
    virtual bool InitGlobal(bool /*fromSave*/) { return false; }
    virtual bool InitGlobalRes(bool /*fromSave*/) { return false; }
    virtual void SetGlobalPhase() {}
    virtual void Start() {}
    virtual bool Export() { return true; }
    virtual bool TryToQuit(int /*reason*/) { return true; }
    virtual void CancelQuit() {}
    virtual bool Shut() { return true; }
    virtual bool Update() { return false; }
    virtual void Error(int /*code*/) {}
    virtual void SetPackage(I_TPackage* /*package*/) {}
    virtual I_TPackage* GetPackage() { return nullptr; }
    virtual bool CallPropertyEvent(const QString& /*function*/, I_TProperty* /*property*/, int /*index*/,
                                   void* /*oldValue*/, void* /*newValue*/)
    {
        return false;
    }
    // Calls the script function named "module.function(args)" with the item
    // id; its boolean result (false when nothing could be called).
    virtual bool ClicCallBack(const QString& /*function*/, unsigned int /*itemId*/) { return false; }
    virtual int CreateATxtDocument(const QString& /*text1*/, const QString& /*text2*/) { return 0; }
    virtual int DeployADocument(const QString& /*text*/, int /*i1*/, int /*i2*/, int /*i3*/, int /*i4*/, int /*i5*/,
                                int /*i6*/, int /*i7*/, int /*i8*/, bool /*b1*/)
    {
        return 0;
    }
    virtual int CreateADocument(const QString& /*text*/, int /*i1*/, int /*i2*/, int /*i3*/, int /*i4*/, bool /*b1*/,
                                int /*i5*/, bool /*b2*/)
    {
        return 0;
    }
    virtual bool CheckExcelFile(const QString& /*path*/) { return false; }
    virtual bool AddAPageToDocument(unsigned int /*document*/, unsigned int /*resource*/) { return false; }
    virtual void EndDocument(unsigned int /*document*/) {}
    virtual bool PlateformCallBack(const QString& /*name*/, const QVariantList& /*parameters*/) { return false; }
    virtual void ProjectorUpdate(int /*i1*/, int /*i2*/, bool /*b1*/) {}
    // Shows one loaded item (id 0: the load starts) to the scripts; false
    // asks for the item to be dropped as migrated. Neutral: keep it.
    virtual bool LoadItem(unsigned int /*itemId*/, int /*type*/, const QString& /*version*/) { return true; }
    virtual void SetSelectedRoom(int /*index*/) {}
    virtual bool IsTableOpen(unsigned char /*zone*/) { return true; }
    virtual lua_State* GetLuaState() { return nullptr; }
    // Offers the script an end of the table that nobody can call off (the
    // room's time ran out), through its TTryToQuit: true when the script
    // takes the person out by its own road. A script without that function,
    // or one that fails, leaves the end to the window. Neutral: the window.
    virtual bool TakeEndOfTable(int /*reason*/) { return false; }
};
