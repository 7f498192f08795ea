/*
 * Gives scripts a handle on images of the resource manager, created from a file or as a portion of
 * another bitmap's image. Both creation paths run in the same order: refuse bad input, check the
 * running script's limits if there are any, have the manager create the resource, look the new id
 * up, record its size, and wrap it last. The queries then read the wrapped resource on each call,
 * and two of them go through hand-written Lua functions because their result may be nil.
 */
#include "zek/C_ZEKBitmap.h"

#include <QDir>

#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"
#include "zek/C_TScriptLimits.h"
#include "zek/ZEK.h"

namespace {

// Counts occurrences of the text, not path segments: "../../x" gives 2, and so does "a..b/c..d".
// The search resumes one character after each hit, so hits may overlap and "..." also gives 2.
int ParentCount(const QString& path)
{
    int count = 0;
    for (int at = path.indexOf(QLatin1String("..")); at >= 0; at = path.indexOf(QLatin1String(".."), at + 1))
        ++count;
    return count;
}

// Whether a path taken below a location's folder ends up outside it once
// cleaned ("img/../../x.png", "../x.png"). Themes keep only the file name;
// local and remote paths name their file whole.
bool LeavesRoot(int location, const QString& path)
{
    if (location != I_TResource::TPackage && location != I_TResource::TLibraries && location != I_TResource::TCache)
        return false;
    // Backslashes become slashes first, so that "..\x.png" is cleaned like "../x.png". Cleaning
    // resolves inner steps: "img/../x.png" becomes "x.png" and stays inside, while
    // "img/../../x.png" becomes "../x.png" and is caught. The test for "../" with its slash lets a
    // name such as "..x.png" through.
    const QString clean = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"));
}

// A rectangle the script owns, or nil.
int PushRect(lua_State* L, const std::optional<QRect>& rect)
{
    if (!rect) {
        lua_pushnil(L);
        return 1;
    }
    // The rectangle lives in the caller's temporary optional, which is gone once the Lua function
    // returns, so the script must get a copy. The 1 returned here and for nil is the number of
    // results Lua takes from the stack.
    ZEK::Private::ClassArg<QRect>::push_copy(L, &*rect);
    return 1;
}

// Checks the call of a Lua function bound by hand and gives back its object. luaL_error does not
// return, so callers may use the pointer without a null test.
C_ZEKBitmap* BitmapArgument(lua_State* L)
{
    auto* bitmap = ZEK::Private::ClassArg<C_ZEKBitmap>::get_ptr(L, 1);
    if (bitmap == nullptr)
        luaL_error(L, "Invalid object for this method");
    // Stack slot 1 holds the object itself, so it is taken off the count before the comparison
    // with the 0 arguments these methods take.
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 0);
    return bitmap;
}

} // namespace

// A negative id is looked up as its unsigned value: -1 becomes 4294967295 where int has 32 bits.
C_ZEKBitmap::C_ZEKBitmap(int id)
    : C_ZEKResource(FindResource(static_cast<unsigned int>(id)))
{
}

// The match is exact and case-sensitive, so "tpackage" gives 0. As CreateFromFile takes 0 for "no
// such keyword", a location whose enumerator is 0 could not be reached through this table.
int C_ZEKBitmap::LocationCode(const QString& keyword)
{
    static const struct
    {
        const char* keyword;
        I_TResource::eResourceLocation location;
    } kLocations[] = {
        {"TPackage", I_TResource::TPackage}, {"TRemote", I_TResource::TRemote}, {"TLibraries", I_TResource::TLibraries},
        {"TThemes", I_TResource::TThemes},   {"TLocal", I_TResource::TLocal},   {"TCache", I_TResource::TCache},
    };
    for (const auto& row : kLocations) {
        if (keyword == QLatin1String(row.keyword))
            return row.location;
    }
    return 0;
}

// Common path of Initialize and InitializeRound. The bitmap is touched by the final Wrap alone, so
// each early return leaves the resource it held before in place.
void C_ZEKBitmap::CreateFromFile(const QString& name, const QString& location, const QString& file, bool mipmap,
                                 bool tiling, int value1, int value2)
{
    const int code = LocationCode(location);
    if (code == 0)
        return;
    // The two tests overlap but differ. Two ".." are refused for each location, even where the
    // path would stay inside, as in "a/b/../../x.png". A single one is refused just when it climbs
    // out of a package, library or cache folder: "img/../x.png" passes, "../x.png" does not.
    if (ParentCount(file) >= 2 || LeavesRoot(code, file)) {
        LOG_ERROR(QStringLiteral("C_ZEKBitmap::C_ZEKBitmap() ") + file + QStringLiteral(" forbidden"));
        return;
    }
    I_TResourceManager* table = ResourceManager();
    C_TScriptLimits* limits = RunningLimits();
    const auto where = static_cast<I_TResource::eResourceLocation>(code);
    // The size is worked out before creation, so that a refusal leaves nothing behind in the
    // manager. Without limits it stays 0 and is not used.
    const long long bytes =
        limits != nullptr ? C_TPackageMade::NewResourceBytes(table, I_TResource::TBitmap, where, file) : 0;
    if (limits != nullptr && !limits->FitsMade(bytes)) {
        LOG_ERROR(QStringLiteral("C_ZEKBitmap::C_ZEKBitmap() ") + file
                  + QStringLiteral(" refused: the package would hold more than its bound"));
        return;
    }
    const unsigned int id = table != nullptr ? table->CreateResource(I_TResource::TBitmap,
                                                                     static_cast<I_TResource::eResourceLocation>(code),
                                                                     file, name, mipmap, tiling, value1, value2)
                                             : 0U;
    // An id of 0 means failure, and so does a missing manager. A non-zero id is still looked up,
    // because Wrap needs the resource itself.
    I_TResource* made = id != 0 ? FindResource(id) : nullptr;
    if (made == nullptr) {
        LOG_ERROR(QStringLiteral("C_ZEKBitmap::C_ZEKBitmap() Create ressource fail ") + file);
        return;
    }
    // Recorded after creation has succeeded, under the new id and with the same byte count that
    // was checked above, so a failed creation is not charged.
    if (limits != nullptr)
        limits->Made().SetResource(id, bytes);
    Wrap(made);
}

void C_ZEKBitmap::Initialize(const QString& name, const QString& location, const QString& file, bool mipmap,
                             bool tiling)
{
    CreateFromFile(name, location, file, mipmap, tiling, 12, 0);
}

// Rounded images have no tiling choice: the flag is passed as false, and the rounding takes the
// place of the last value, which Initialize sets to 0.
void C_ZEKBitmap::InitializeRound(const QString& name, const QString& location, const QString& file, bool mipmap,
                                  int rounding)
{
    CreateFromFile(name, location, file, mipmap, false, 1, rounding);
}

// Common path of InitSubBitmap and InitPatch9Bitmap; caller is the name of the public method and
// serves the log text. The parent needs a resource before this call, since the portion is cut from
// it. As in CreateFromFile, Wrap comes last and a failure keeps the former resource.
void C_ZEKBitmap::CreatePortion(const char* caller, C_ZEKBitmap* parent, const QRect& portion, const QString& name,
                                const QRect& centre)
{
    const QString where = QStringLiteral("C_ZEKBitmap::") + QLatin1String(caller) + QStringLiteral("() ");
    if (parent == nullptr) {
        LOG_ERROR(where + QStringLiteral("Bitmap NULL"));
        return;
    }
    if (parent->GetResource() == nullptr) {
        LOG_ERROR(where + QStringLiteral("parent resource is NULL ") + name);
        return;
    }
    // A portion shows its parent's pixels: it holds its entry only.
    C_TScriptLimits* limits = RunningLimits();
    // The charge is a flat amount whatever the portion's width and height, so no size has to be
    // worked out first.
    if (limits != nullptr && !limits->FitsMade(C_TPackageMade::kResourceBytes)) {
        LOG_ERROR(where + QStringLiteral("refused: the package would hold more than its bound ") + name);
        return;
    }
    I_TResourceManager* table = ResourceManager();
    const unsigned int id =
        table != nullptr
            ? table->CreateSubResource(parent->GetResource(), portion.x(), portion.y(), portion.width(),
                                       portion.height(), name, centre.x(), centre.y(), centre.width(), centre.height())
            : 0U;
    I_TResource* made = id != 0 ? FindResource(id) : nullptr;
    if (made == nullptr) {
        LOG_ERROR(QStringLiteral("C_ZEKBitmap::C_ZEKBitmap() Create ressource fail"));
        return;
    }
    if (limits != nullptr)
        limits->Made().SetResource(id, C_TPackageMade::kResourceBytes);
    Wrap(made);
}

void C_ZEKBitmap::InitSubBitmap(C_ZEKBitmap* parent, int x, int y, int width, int height, QString& name)
{
    // A centre of four -1 stands for "no 9-patch", the same value GetPatch9 answers for an image
    // without one.
    CreatePortion("InitSubBitmap", parent, QRect(x, y, width, height), name, QRect(-1, -1, -1, -1));
}

void C_ZEKBitmap::InitPatch9Bitmap(C_ZEKBitmap* parent, int x, int y, int width, int height, QString& name, int centreX,
                                   int centreY, int centreWidth, int centreHeight)
{
    CreatePortion("InitPatch9Bitmap", parent, QRect(x, y, width, height), name,
                  QRect(centreX, centreY, centreWidth, centreHeight));
}

// The cast gives null both when nothing is wrapped and when the resource is not an image, so the
// callers need one test for the two cases.
C_TResourceImage* C_ZEKBitmap::Image() const
{
    return dynamic_cast<C_TResourceImage*>(m_resource);
}

int C_ZEKBitmap::GetWidth()
{
    const C_TResourceImage* image = Image();
    // The size goes through a short, so scripts see values within the 16-bit signed range. The
    // same holds for the height and the rectangles below.
    return image != nullptr ? static_cast<short>(image->width()) : 0;
}

int C_ZEKBitmap::GetHeight()
{
    const C_TResourceImage* image = Image();
    return image != nullptr ? static_cast<short>(image->height()) : 0;
}

bool C_ZEKBitmap::IsSubImage()
{
    const C_TResourceImage* image = Image();
    return image != nullptr && image->isPortion();
}

std::optional<QRect> C_ZEKBitmap::GetSubrect()
{
    const C_TResourceImage* image = Image();
    if (image == nullptr)
        return std::nullopt;
    return QRect(static_cast<short>(image->x()), static_cast<short>(image->y()), static_cast<short>(image->width()),
                 static_cast<short>(image->height()));
}

std::optional<QRect> C_ZEKBitmap::GetPatch9()
{
    const C_TResourceImage* image = Image();
    if (image == nullptr)
        return std::nullopt;
    // Scripts can tell the cases apart: nil means there is no image, four -1 mean an image without
    // a 9-patch.
    if (!image->is9Patch())
        return QRect(-1, -1, -1, -1);
    return QRect(static_cast<short>(image->x9()), static_cast<short>(image->y9()), static_cast<short>(image->width9()),
                 static_cast<short>(image->height9()));
}

// Acts on the wrapped image, not on this handle, and no method here sets the flag back to false.
void C_ZEKBitmap::DisableAlphaTest()
{
    if (C_TResourceImage* image = Image())
        image->SetNoHitMask(true);
}

// Asks for a local file rather than an image, so the answer does not depend on Image(). A resource
// that is no local file gives an empty name.
QString C_ZEKBitmap::GetFileName() const
{
    const auto* file = dynamic_cast<const C_TResourceLocalFile*>(m_resource);
    return file != nullptr ? file->GetRelativePath() : QString();
}

int C_ZEKBitmap::LuaGetSubrect(lua_State* L)
{
    return PushRect(L, BitmapArgument(L)->GetSubrect());
}

int C_ZEKBitmap::LuaGetPatch9(lua_State* L)
{
    return PushRect(L, BitmapArgument(L)->GetPatch9());
}

// The quoted names are what scripts call, so they must stay the same when a C++ method is renamed.
// GetSubrect and GetPatch9 are bound to their Lua functions, which turn an empty optional into
// nil.
void C_ZEKBitmap::RegisterZEKClass()
{
    ZEK::Class<C_ZEKBitmap, ZEK::Instance::NoCopyNoDestroy>("Bitmap")
        .constructor<C_ZEKBitmap(int)>()
        .set("Initialize", &C_ZEKBitmap::Initialize)
        .set("InitializeRound", &C_ZEKBitmap::InitializeRound)
        .set("InitSubBitmap", &C_ZEKBitmap::InitSubBitmap)
        .set("InitPatch9Bitmap", &C_ZEKBitmap::InitPatch9Bitmap)
        .set("GetWidth", &C_ZEKBitmap::GetWidth)
        .set("GetHeight", &C_ZEKBitmap::GetHeight)
        .set("IsSubImage", &C_ZEKBitmap::IsSubImage)
        // Each call makes a new rectangle: the script owns it.
        .set("GetSubrect", &C_ZEKBitmap::LuaGetSubrect)
        .set("GetPatch9", &C_ZEKBitmap::LuaGetPatch9)
        .set("DisableAlphaTest", &C_ZEKBitmap::DisableAlphaTest)
        .set("GetFileName", &C_ZEKBitmap::GetFileName)
        .set("GetID", &C_ZEKResource::GetID)
        .set("SetID", &C_ZEKResource::SetID)
        .set("GetType", &C_ZEKResource::GetType)
        .set("GetLocation", &C_ZEKResource::GetLocation)
        .inherits<C_ZEKResource>();
}

void RegisterZEKBitmap()
{
    C_ZEKBitmap::RegisterZEKClass();
}
