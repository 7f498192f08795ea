#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct lua_State;
class C_ZEKStringList;
class C_ZEKSynchObject;

// The free functions of the scripts' table "Sys": logging, the developer
// debug view, usage records, creating and deleting scripted objects, HTTP
// requests, files of the current package's resource folder, dropping a
// document onto the board, dates and the video-source dialog. They keep no
// state and run inside script calls on the GUI thread.
namespace ZEKSys {

// The services above the binder, installed by the composition root. A missing
// service gives a neutral answer (nothing done, 0, false, empty) and a log line.
struct S_THooks
{
    // The current package's resource folder, ending with "/" (empty: none).
    std::function<QString()> resourceFolder;
    // The current package's name, empty when no package is loaded.
    std::function<QString()> packageName;
    // The developer window's debug tree: group, name, value.
    std::function<void(const QString&, const QString&, const QString&)> setDebug;
    // A core message to the main window (id, value, text).
    std::function<void(int, long long, const QString&)> callGUI;
    // Deletes the board item of the scripted object.
    std::function<void(C_ZEKSynchObject*)> deleteItem;
    // Drops the document at that full path onto the board at a position and size.
    std::function<void(const QString&, int, int, int, int)> deployFile;
    // Starts a script HTTP request: its number, 0 when refused.
    std::function<int(const QString&, const QString&, const QStringList&, const QStringList&, const QString&)> request;
};
void SetHooks(const S_THooks& hooks);
const S_THooks& GetHooks();

void Debug(const QString& group, const QString& name, const QString& value);
void Log(const QString& text);
void Err(const QString& text);
void Warning(const QString& text);
void Usage(const QString& key, const QString& value);
// Reads its own arguments: class name, optional global flag (default true),
// optional creation-argument text. Leaves the new object, or nothing.
int New(lua_State* L);
void Delete(C_ZEKSynchObject* object);
int Request(const QString& url, const QString& verb, const C_ZEKStringList& headerKeys,
            const C_ZEKStringList& headerValues, const QString& body);
int GetScreenCount();
bool FileExists(const QString& path);
void NewDocument(const QString& path, int x, int y, int width, int height);
QString UpperExtended(const QString& text);
QString DeployTxt(const QString& path);
bool HaveStabiline();
void ConfigureVideoSource(int value);
int currentDay();
int currentMonth();
int currentYear();
int currentHour();
int currentMin();
int nbDayInMonth(int month, int year);

// The chunk New runs: class name, flag and creation arguments as given.
// A debug item id above 0 adds a check that logs the debug text (quotes
// escaped, line breaks as blanks) when the new object has that id.
QString NewChunk(const QString& className, bool global, const QString& creationArguments, int debugId = 0,
                 const QString& debugText = QString());
// The full path of a resource-folder file, or empty when the path is refused
// (".." twice or more, or a canonical form outside the folder).
QString ResourcePath(const QString& path);

// Registers the 21 functions under "Sys::" in the default binder registry.
void RegisterZEKFunctions();

} // namespace ZEKSys
