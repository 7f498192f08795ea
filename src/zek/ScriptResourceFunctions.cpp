/*
 * Makes, measures and deletes entries of the resource table on behalf of scripts. The three
 * creators hand a worker to C_TScriptLimits::MadeOrRefused; the worker checks its arguments, asks
 * the package's limits whether the new bytes fit, calls the resource manager and then counts the
 * id it got. That order matters: a refusal for lack of room leaves nothing created, and a failed
 * creation leaves nothing counted. TDeleteResource takes the id out of the same count. A worker
 * returns the number of values it pushed and reports lack of room through its flag instead.
 */
#include "zek/ScriptResourceFunctions.h"

#include "resources/C_TResourceImage.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TScriptLimits.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptHelpers.h"

#include <QColor>
#include <QDir>

#include <lua.hpp>

namespace {

// Script kinds 1 to 7 and the resource types they make; 0: refused.
I_TResource::eResourceType ResourceTypeOfKind(lua_Integer kind)
{
    switch (kind) {
    case 1: return I_TResource::TBitmap;
    case 2: return I_TResource::TText;
    case 3: return I_TResource::TImageStream;
    case 4: return I_TResource::TAudioStream;
    case 5: return I_TResource::TVideoFile;
    case 6: return I_TResource::TVideoStream;
    case 7: return I_TResource::THTML;
    // Zero, negative and unknown kinds end here; MakeResource tests for this 0 before it uses the
    // type.
    default: return static_cast<I_TResource::eResourceType>(0);
    }
}

// The location of a keyword (case-sensitive); 0: none.
I_TResource::eResourceLocation LocationOfKeyword(const QString& keyword)
{
    static const QString keywords[] = {QStringLiteral("TPackage"), QStringLiteral("TLibraries"),
                                       QStringLiteral("TThemes"),  QStringLiteral("TLocal"),
                                       QStringLiteral("TCache"),   QStringLiteral("TRemote")};
    // The position in the list gives the enum value: "TPackage" at index 0 becomes 1 and "TLocal"
    // at index 3 becomes 4. The keywords must therefore keep the order of the enumerators.
    for (int i = 0; i < 6; ++i) {
        if (keyword == keywords[i])
            return static_cast<I_TResource::eResourceLocation>(i + 1);
    }
    return static_cast<I_TResource::eResourceLocation>(0);
}

// Occurrences of "..", overlapping ones included ("..." counts twice).
int CountParentSteps(const QString& path)
{
    int count = 0;
    // The bound leaves room for the second character of the pair, so an empty or one-character
    // path counts 0. Dots inside a name count too: "a..b" gives 1, "a/../../b" gives 2.
    for (int i = 0; i + 1 < path.size(); ++i)
        count += path.at(i) == QLatin1Char('.') && path.at(i + 1) == QLatin1Char('.') ? 1 : 0;
    return count;
}

// Whether the path joined to its location's folder stays under the
// location's root. A package's root is the folder of all packages, so one
// ".." may reach a sibling package; the libraries' root is their folder.
// Locations whose folder the table resolves alone (local and remote files,
// cache, themes) and a folder not known yet are left to the table.
bool StaysInsideLocation(I_TResourceManager* resources, I_TResource::eResourceLocation location, const QString& path)
{
    // Both stay empty for the locations that are not checked here, which the test on base below
    // then lets through. The caller must pass a table that is not null.
    QString root;
    QString base;
    if (location == I_TResource::TPackage) {
        base = resources->GetPackagePath();
        root = QDir::cleanPath(base + QStringLiteral("/.."));
    } else if (location == I_TResource::TLibraries) {
        base = resources->GetLuaLibrariesPath();
        root = QDir::cleanPath(base);
    }
    if (base.isEmpty())
        return true;
    // The closing slash makes the prefix test compare whole folder names. With the root
    // "/data/libs", the path "/data/libs2/x" would otherwise pass as being inside.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // Cleaning resolves the ".." steps before the comparison. With the package folder "/p/a" the
    // root is "/p/": "../b/x.png" becomes "/p/b/x.png" and passes, while "../../x.png" becomes
    // "/x.png" and fails. A path that resolves to the root itself fails as well, as it lacks the
    // closing slash.
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + path);
    return joined.startsWith(root);
}

// The resource of the id argument, with the two refusals every function on
// an existing resource shares; null after a refusal.
I_TResource* SourceResource(lua_State* L, int index, const char* name)
{
    // A missing argument or one that is no number reads as 0 and so gets the first refusal.
    const unsigned int id = static_cast<unsigned int>(lua_tointegerx(L, index, nullptr));
    if (id == 0) {
        ScriptError(L, name, QStringLiteral("resource ID  = 0"));
        return nullptr;
    }
    // A missing table ends in the same refusal as an unknown id. A non-null result therefore also
    // tells the caller that the table exists.
    I_TResourceManager* resources = ScriptResources();
    I_TResource* resource = resources != nullptr ? resources->GetResource(id) : nullptr;
    if (resource == nullptr)
        ScriptError(L, name, QStringLiteral("resource NULL"));
    return resource;
}

// Counts a resource the package made; the id of a resource it made before
// under the same name keeps one count.
void CountMade(C_TScriptLimits* limits, unsigned int id, long long bytes)
{
    // Creation that failed has id 0 and must not use up room; without limits for this state there
    // is nothing to count in.
    if (limits != nullptr && id != 0)
        limits->Made().SetResource(id, bytes);
}

int PushId(lua_State* L, unsigned int id)
{
    // Pushed as a Lua number, which by default is a double and holds a 32-bit id exactly, large
    // ones included.
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}

int NoNameRefused(lua_State* L, const QString& line)
{
    // Unlike the refusals that push nothing, this one gives the script the number 0 to test.
    ScriptErrorLine(line + GetDebugInfo(L));
    return PushId(L, 0);
}

// Arguments are name, kind, location keyword and path, then up to four options. The checks run
// from cheapest to costliest, and the reuse of a named resource comes before the check of the
// limits.
int MakeResource(lua_State* L, bool& refused)
{
    static const char* const name = "TCreateResource()";
    TraceScriptCall(L, name);
    const int count = lua_gettop(L);
    if (count < 4)
        return RefuseArgumentCount(L, name);
    const QString resourceName = lua_getString(L, 1);
    // Outside global mode the name is the key under which a resource is found again further down,
    // so it can't be empty. In global mode an empty name goes through.
    if (!C_TLUABridge::m_global && resourceName.isEmpty())
        return NoNameRefused(L, QStringLiteral("No string id for local ressource "));

    const lua_Integer kind = lua_tointegerx(L, 2, nullptr);
    const I_TResource::eResourceType type = ResourceTypeOfKind(kind);
    if (type == 0) {
        ScriptError(L, name, QStringLiteral("unknow resource type=") + QString::number(kind));
        return 0;
    }
    const QString keyword = lua_getString(L, 3);
    const I_TResource::eResourceLocation location = LocationOfKeyword(keyword);
    if (location == 0) {
        ScriptError(L, name, QStringLiteral("unknow resource location=") + keyword);
        return 0;
    }

    I_TResourceManager* resources = ScriptResources();
    const QString path = lua_getString(L, 4);
    // Two ".." pairs are refused in every location, even when the path would stay inside:
    // "x/../y/../z" is forbidden. Without a table the count alone decides. This comes before the
    // lookup by name, so a forbidden path is refused even if the name already exists.
    if (CountParentSteps(path) >= 2 || (resources != nullptr && !StaysInsideLocation(resources, location, path))) {
        LOG_ERROR(QStringLiteral("SYSTEM > TCreateResource() ") + path + QStringLiteral(" forbidden"));
        return PushId(L, 0);
    }

    // Defaults follow the number of arguments, not their values: a nil passed in fifth place still
    // counts and reads as false, where leaving it out gives true for all kinds but text.
    const bool firstOption = count >= 5 ? lua_toboolean(L, 5) != 0 : type != I_TResource::TText;
    const bool tiling = count >= 6 && lua_toboolean(L, 6) != 0;
    const int maskOrSize = count >= 7 ? static_cast<int>(lua_tointegerx(L, 7, nullptr)) : 1;
    const int cornerRadius = count >= 8 ? static_cast<int>(lua_tointegerx(L, 8, nullptr)) : 0;

    // A name that already exists gives back its id without a new entry, so the call succeeds even
    // when the limits have no room left. The kind and path of this call are not compared with
    // those of the existing resource.
    if (!C_TLUABridge::m_global && resources != nullptr) {
        const unsigned int existing = resources->GetExistingLocalID(resourceName);
        if (existing != 0) {
            LOG1(QStringLiteral("SYSTEM > TCreateResource() Resource ") + resourceName
                 + QStringLiteral(" already created."));
            return PushId(L, existing);
        }
    }
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    // The size must be known before creation, because the check of the limits below has to come
    // first. It is worked out only when the state has limits.
    const long long bytes = limits != nullptr ? C_TPackageMade::NewResourceBytes(resources, type, location, path) : 0;
    if (limits != nullptr && !limits->FitsMade(bytes)) {
        refused = true;
        return 0;
    }
    const unsigned int id = resources != nullptr ? resources->CreateResource(
                                type, location, path, resourceName, firstOption, tiling, maskOrSize, cornerRadius)
                                                 : 0;
    // After the error line the id 0 is still pushed, whereas the two other workers return no value
    // when creation fails.
    if (id == 0)
        ScriptError(L, name, QStringLiteral("ressourceID 0 : failed "));
    CountMade(limits, id, bytes);
    return PushId(L, id);
}

// Arguments are name, source id and four integers for the portion, then optionally four more that
// are handed on as the centre.
int MakeSubResource(lua_State* L, bool& refused)
{
    static const char* const name = "TCreateSubResource()";
    TraceScriptCall(L, name);
    const int count = lua_gettop(L);
    if (count < 6)
        return RefuseArgumentCount(L, name);
    const QString resourceName = lua_getString(L, 1);
    if (!C_TLUABridge::m_global && resourceName.isEmpty())
        return NoNameRefused(L, QStringLiteral("No string id for local subressource "));
    I_TResource* source = SourceResource(L, 2, name);
    if (source == nullptr)
        return 0;
    auto integer = [L](int index) { return static_cast<int>(lua_tointegerx(L, index, nullptr)); };
    // The four values stay -1 unless the call has exactly ten arguments and the seventh is not
    // nil. With seven to nine arguments, or more than ten, the extra ones are ignored.
    int centre[4] = {-1, -1, -1, -1};
    if (count == 10 && !lua_isnil(L, 7)) {
        for (int i = 0; i < 4; ++i)
            centre[i] = integer(7 + i);
    }
    // A portion shows its source's pixels: it holds its entry only.
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && !limits->FitsMade(C_TPackageMade::kResourceBytes)) {
        refused = true;
        return 0;
    }
    // The table needs no null test here: SourceResource found the source in it, so it exists.
    const unsigned int id =
        ScriptResources()->CreateSubResource(source, integer(3), integer(4), integer(5), integer(6), resourceName,
                                             centre[0], centre[1], centre[2], centre[3]);
    if (id == 0) {
        ScriptError(L, name, QStringLiteral("new Resource ID  = 0"));
        return 0;
    }
    CountMade(limits, id, C_TPackageMade::kResourceBytes);
    return PushId(L, id);
}

// Arguments are name, source id and colour name, then an optional flag that is false when left
// out.
int MakeColoredResource(lua_State* L, bool& refused)
{
    static const char* const name = "TCreateColoredResource()";
    TraceScriptCall(L, name);
    const int count = lua_gettop(L);
    if (count < 3)
        return RefuseArgumentCount(L, name);
    const QString resourceName = lua_getString(L, 1);
    // The name is required in global mode too, unlike in the two other workers.
    if (resourceName.isEmpty())
        return NoNameRefused(L, QStringLiteral("No string id for local colored ressource "));
    I_TResource* source = SourceResource(L, 2, name);
    if (source == nullptr)
        return 0;
    const QString colourName = lua_getString(L, 3);
    QColor colour;
    // Qt accepts forms such as "red" or "#ff0000"; a text it can't read leaves the colour invalid,
    // which the next test catches before anything is made.
    colour.setNamedColor(colourName);
    if (!colour.isValid()) {
        ScriptError(L, name, QStringLiteral("invalid color=") + colourName);
        return 0;
    }
    const bool tint = count >= 4 && lua_toboolean(L, 4) != 0;
    // A coloured picture has pixels of its own, as many as its source's.
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    // Taken from the source before the copy exists, so that a copy that doesn't fit is refused
    // without being built. The same figure is counted afterwards.
    const long long bytes = limits != nullptr ? C_TPackageMade::CopiedPictureBytes(source) : 0;
    if (limits != nullptr && !limits->FitsMade(bytes)) {
        refused = true;
        return 0;
    }
    const unsigned int id = ScriptResources()->CreateColoredResource(source, resourceName, colour, tint);
    if (id == 0) {
        ScriptError(L, name, QStringLiteral("new Resource ID  = 0"));
        return 0;
    }
    CountMade(limits, id, bytes);
    return PushId(L, id);
}

} // namespace

int TCreateResource(lua_State* L)
{
    return C_TScriptLimits::MadeOrRefused(L, MakeResource, "TCreateResource");
}

int TCreateSubResource(lua_State* L)
{
    return C_TScriptLimits::MadeOrRefused(L, MakeSubResource, "TCreateSubResource");
}

int TCreateColoredResource(lua_State* L)
{
    return C_TScriptLimits::MadeOrRefused(L, MakeColoredResource, "TCreateColoredResource");
}

int TGetResourceSize(lua_State* L)
{
    static const char* const name = "TGetResourceSize()";
    TraceScriptCall(L, name);
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, name);
    I_TResource* resource = SourceResource(L, 1, name);
    if (resource == nullptr)
        return 0;
    // Both the type and the actual class must match before the size is read; any other resource
    // gets the error line and no value.
    auto* image = resource->GetType() == I_TResource::TBitmap ? dynamic_cast<C_TResourceImage*>(resource) : nullptr;
    if (image == nullptr) {
        ScriptError(L, name, QStringLiteral("resource has no size (not bitamp) "));
        return 0;
    }
    // Two results, width first and then height.
    lua_pushinteger(L, static_cast<short>(image->width()));
    lua_pushinteger(L, static_cast<short>(image->height()));
    return 2;
}

int TMigrateShiftGlobalResource(lua_State* L)
{
    // Without exactly one argument a single id is skipped. A lone argument that is no number reads
    // as 0, and like a negative one it skips none.
    const lua_Integer count = lua_gettop(L) == 1 ? lua_tointegerx(L, 1, nullptr) : 1;
    I_TResourceManager* resources = ScriptResources();
    if (resources == nullptr)
        return 0;
    for (lua_Integer i = 0; i < count; ++i)
        resources->GetNewUserGLobalID();
    return 0;
}

int TDeleteResource(lua_State* L)
{
    static const char* const name = "TDeleteResource()";
    TraceScriptCall(L, name);
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, name);
    const unsigned int id = static_cast<unsigned int>(lua_tointegerx(L, 1, nullptr));
    if (id == 0) {
        ScriptError(L, name, QStringLiteral("resource ID  = 0"));
        return 0;
    }
    I_TResourceManager* resources = ScriptResources();
    // Looked up before the deletion, since afterwards the table could no longer tell whether the
    // id was there. This is the answer the script receives.
    const bool held = resources != nullptr && resources->GetResource(id) != nullptr;
    if (resources != nullptr)
        resources->DeleteResource(id);
    // The id leaves the package's count even when the table did not hold it.
    if (C_TScriptLimits* limits = C_TScriptLimits::Of(L))
        limits->Made().ForgetResource(id);
    lua_pushboolean(L, held ? 1 : 0);
    return 1;
}
