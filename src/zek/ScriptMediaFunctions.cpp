/*
 * Checks the script's arguments, then either hands a video sharing request to the script services
 * or turns a stream's current picture into a new image resource. The sharing calls push nothing. A
 * snapshot runs through the script limits, which call the function that does the work and deal
 * with a refusal after it returns. The id, or 0, goes back to the script.
 */
#include "zek/ScriptMediaFunctions.h"

#include "resources/C_TResourceStream.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptCallFunctions.h"

#include <QImage>

#include <cstdlib>

#include <lua.hpp>

namespace {

short Size(lua_State* L, int index)
{
    return static_cast<short>(ScriptCall::ClampedInt(L, index));
}

// Each pixel becomes an opaque grey of its luminance.
void ToGrey(QImage& image)
{
    // One 32-bit layout for every source lets each scan line be read as an array of QRgb.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // The weights add up to 1, so the result stays within 0 to 255: red 200, green 100,
            // blue 50 gives 59.8 + 58.7 + 5.7 = 124.2, cut to 124.
            const int grey =
                static_cast<int>(0.299f * static_cast<float>(qRed(pixel)) + 0.587f * static_cast<float>(qGreen(pixel))
                                 + 0.114f * static_cast<float>(qBlue(pixel)));
            line[x] = qRgba(grey, grey, grey, 255);
        }
    }
}

// The snapshot's picture is a resource of the package's, with pixels of its
// own: refused past the package's bound.
int TakeSnapshot(lua_State* L, bool& refused)
{
    ScriptCall::Trace(L, "TTakeResourceSnapshot");
    const int count = lua_gettop(L);
    if (!ScriptCall::CountAccepted(L, "TTakeResourceSnapshot", count >= 1))
        return 0;
    I_TResourceManager* resources = ScriptResources();
    I_TResource* resource = resources != nullptr ? resources->GetResource(ScriptCall::Id(L, 1)) : nullptr;
    // Only the two stream types are cast; any other resource leaves a null stream.
    auto* stream = resource != nullptr
                           && (resource->GetType() == I_TResource::TVideoStream
                               || resource->GetType() == I_TResource::TImageStream)
                       ? dynamic_cast<C_TResourceStream*>(resource)
                       : nullptr;
    QImage image = stream != nullptr ? stream->GetImageCopy() : QImage();
    // One test covers a missing manager, an unknown id, a resource of another type and a stream
    // without a picture: the script gets 0. Past this point resources can't be null, since the
    // stream came from it.
    if (image.isNull()) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // Only a real string counts as a name; a number here is ignored and the picture takes the
    // unnamed path.
    QString name = count >= 3 && lua_type(L, 3) == LUA_TSTRING ? QString::fromUtf8(lua_tostring(L, 3)) : QString();
    const bool grey = count >= 2 && lua_toboolean(L, 2) != 0;
    if (grey)
        ToGrey(image);
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    const long long bytes = C_TPackageMade::PictureBytes(image.width(), image.height());
    // Tested before the resource exists, so a refusal leaves nothing to undo. Without limits for
    // this state there is no bound.
    if (limits != nullptr && !limits->FitsMade(bytes)) {
        refused = true;
        return 0;
    }
    unsigned int id = 0;
    if (!name.isEmpty()) {
        // A taken name gets digits until the table has an id for it.
        while (resources->GetNewLocalID(name, false) == 0)
            name += QString::number(std::rand() % 10);
        id = resources->CreateLocalResourceFromImage(image, name);
    } else {
        id = resources->CreateResourceFromDropedImage(image, !grey);
    }
    // The bytes are booked under the new id only when the creation succeeded.
    if (limits != nullptr && id != 0)
        limits->Made().SetResource(id, bytes);
    lua_pushinteger(L, static_cast<lua_Integer>(id));
    if (id != 0 && resources->GetResource(id) != nullptr)
        LOG1(QStringLiteral("TTakeResourceSnapshot() OK"));
    return 1;
}

} // namespace

int TShareWebcam(lua_State* L)
{
    ScriptCall::Trace(L, "TShareWebcam");
    if (!ScriptCall::CountAccepted(L, "TShareWebcam", lua_gettop(L) == 4))
        return 0;
    I_TScriptServices::Get()->ShareWebcam(lua_toboolean(L, 1) != 0, ScriptCall::ClampedInt(L, 2), Size(L, 3),
                                          Size(L, 4));
    return 0;
}

int TShareCustomDevice(lua_State* L)
{
    ScriptCall::Trace(L, "TShareCustomDevice");
    if (!ScriptCall::CountAccepted(L, "TShareCustomDevice", lua_gettop(L) == 5))
        return 0;
    I_TScriptServices::Get()->ShareCustomDevice(ScriptCall::ClampedInt(L, 1), lua_toboolean(L, 2) != 0,
                                                ScriptCall::ClampedInt(L, 3), Size(L, 4), Size(L, 5));
    return 0;
}

int TTakeResourceSnapshot(lua_State* L)
{
    // Refused once the picture taken is destroyed.
    return C_TScriptLimits::MadeOrRefused(L, TakeSnapshot, "TTakeResourceSnapshot");
}
