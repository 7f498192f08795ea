/*
 * Makes local stream resources and steers the video or bitmap source of the machine that feeds
 * them. An initialising call records the source and the stream type, then has CreateStreamResource
 * make a resource and wrap it. Start passes that resource's id to the source, so it does nothing
 * until a resource is wrapped. The stream type picks the video or the bitmap branch in the control
 * methods, and the destructor ends with Stop.
 */
#include "zek/C_ZEKStream.h"

#include "global/CoreMessageIds.h"
#include "global/ScriptEventTypes.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TScriptServices.h"
#include "zek/ZEK.h"

namespace {

// Taken from the resource types, so that the type read from a wrapped resource can be compared
// with them directly.
constexpr int kVideoStream = I_TResource::TVideoStream;
constexpr int kImageStream = I_TResource::TImageStream;
// The resource the script streams make: local, nameless, as the camera's.
constexpr int kStreamResourceValue = 12;

I_TScriptServices* Services()
{
    // The methods below use the result without a null test: the services must be in place before a
    // stream is initialised or steered.
    return I_TScriptServices::Get();
}

} // namespace

C_ZEKStream::C_ZEKStream(int id)
    : C_ZEKStream(FindResource(static_cast<unsigned int>(id)))
{
}

// Without a resource the type is 0, which matches neither branch: Start, Stop, Play and Pause then
// do nothing and IsPlaying gives false.
C_ZEKStream::C_ZEKStream(I_TResource* resource)
    : C_ZEKResource(resource)
    , m_streamType(resource != nullptr ? static_cast<int>(resource->GetType()) : 0)
{
}

C_ZEKStream::~C_ZEKStream()
{
    // Ends the feed while the source id and type are still there to name it.
    Stop();
}

int C_ZEKStream::GetWidth()
{
    int width = 0;
    int height = 0;
    // The size reported by a video source wins over the one set by the script: with 640 set and
    // 1280 reported, the result is 1280. Image streams and sources that report none give the set
    // value.
    if (m_streamType == kVideoStream && Services()->VideoSourceSize(m_sourceId, width, height))
        return width;
    return m_width;
}

int C_ZEKStream::GetHeight()
{
    int width = 0;
    int height = 0;
    if (m_streamType == kVideoStream && Services()->VideoSourceSize(m_sourceId, width, height))
        return height;
    return m_height;
}

void C_ZEKStream::SetWidth(int width)
{
    // Only stored here; a video source gets it at the next Start, while a bitmap source is started
    // without a size.
    m_width = width;
}

void C_ZEKStream::SetHeight(int height)
{
    m_height = height;
}

int C_ZEKStream::GetStreamType()
{
    return m_streamType;
}

bool C_ZEKStream::CreateStreamResource(int type, const QString& failure)
{
    // Its frames count against the bound of the package that makes it.
    C_TScriptLimits* limits = RunningLimits();
    // Tested before anything is made, so a refusal leaves nothing to undo. Without limits for the
    // running script no bound applies.
    if (limits != nullptr && !limits->FitsMade(C_TPackageMade::kStreamBytes)) {
        LOG_ERROR(failure + QString::number(m_sourceId)
                  + QStringLiteral(": the package would hold more than its bound"));
        return false;
    }
    I_TResourceManager* resources = ResourceManager();
    // A missing manager gives id 0 as a failed creation does, so both take the same exit and the
    // manager is known to exist after it.
    const unsigned int id =
        resources != nullptr
            ? resources->CreateResource(static_cast<I_TResource::eResourceType>(type), I_TResource::TLocal, QString(),
                                        QString(), false, false, kStreamResourceValue, 0)
            : 0;
    if (id == 0) {
        LOG_ERROR(failure + QString::number(m_sourceId));
        return false;
    }
    // Booked under the new id, and so only once the resource exists.
    if (limits != nullptr)
        limits->Made().SetResource(id, C_TPackageMade::kStreamBytes);
    // The former resource, if any, no longer links this stream.
    Wrap(resources->GetResource(id));
    return true;
}

bool C_ZEKStream::InitializeFromVideoDevice(int source)
{
    // Source and type are set before the tests and stay set when the call returns false.
    m_sourceId = source;
    m_streamType = kVideoStream;
    if (!Services()->HasVideoManager())
        return false;
    // A missing source does not stop the creation. Start asks for the source again, so it may turn
    // up in between.
    if (!Services()->HasVideoSource(source))
        LOG_ERROR(QStringLiteral("C_ZEKStream::InitializeFromVideoDevice() No device for source ")
                  + QString::number(source));
    return CreateStreamResource(kVideoStream,
                                QStringLiteral("C_ZEKStream::InitializeFromVideoDevice() Create ressource fail "));
}

bool C_ZEKStream::InitializeFromBitmapDevice(int source)
{
    m_streamType = kImageStream;
    m_sourceId = source;
    if (!Services()->HasBitmapManager())
        return false;
    // Here a missing source ends the call before a resource is made, unlike with video.
    if (!Services()->HasBitmapSource(source)) {
        LOG_ERROR(QStringLiteral("C_ZEKStream::InitializeFromBitmapDevice() No device for source ")
                  + QString::number(source));
        return false;
    }
    return CreateStreamResource(kImageStream,
                                QStringLiteral("C_ZEKStream::InitializeFromBitmapDevice() Create ressource fail "));
}

void C_ZEKStream::OpenConfigureUI()
{
    // Only bitmap sources have a configuration to open; for other streams the call has no effect.
    if (m_streamType == kImageStream)
        Services()->ConfigureBitmapSource(m_sourceId);
}

void C_ZEKStream::Start()
{
    const unsigned int id = GetID();
    if (m_streamType == kVideoStream) {
        // Needs both a wrapped resource and a present source, and otherwise starts nothing without
        // an error line. Width and height are those set by the script, 0 if it set none.
        if (id != 0 && Services()->HasVideoSource(m_sourceId))
            Services()->StartVideoSource(m_sourceId, id, m_width, m_height);
    } else if (m_streamType == kImageStream) {
        if (id != 0 && Services()->HasBitmapSource(m_sourceId))
            Services()->StartBitmapSource(m_sourceId, id);
        // Application sharing also sends a core message; Stop sends the same one with 0.
        if (m_sourceId == kAppSharingSource)
            Services()->CoreMessage(CORE_MSG_PROJECTION_ON, 50);
    }
}

void C_ZEKStream::Stop()
{
    if (m_streamType == kVideoStream) {
        Services()->StopVideoSource(m_sourceId);
    } else if (m_streamType == kImageStream && Services()->HasBitmapManager()) {
        // Reached only with a bitmap manager, as Stop also runs when the stream is destroyed.
        Services()->StopBitmapSource(m_sourceId);
        if (m_sourceId == kAppSharingSource) {
            Services()->CoreMessage(CORE_MSG_PROJECTION_ON, 0);
            // Tells the scripts that the sharing state has changed; Start adds no such event.
            Services()->AddScriptEvent(S_TEventTypes::AppShareStatus);
        }
    }
}

void C_ZEKStream::Play()
{
    if (m_streamType != kImageStream)
        return;
    // Play passes 0 to the source and Pause passes -1; the core message after it carries 1 or 0 to
    // match. It goes out for every image stream, not only for application sharing.
    Services()->PauseBitmapSource(m_sourceId, 0);
    Services()->CoreMessage(CORE_MSG_PROJECTION_PLAY, 1);
}

void C_ZEKStream::Pause()
{
    if (m_streamType != kImageStream)
        return;
    Services()->PauseBitmapSource(m_sourceId, -1);
    Services()->CoreMessage(CORE_MSG_PROJECTION_PLAY, 0);
}

bool C_ZEKStream::IsPlaying()
{
    // The answer comes from the source itself; the stream keeps no playing flag that could fall
    // behind it.
    if (m_streamType == kVideoStream)
        return Services()->VideoSourceCapturing(m_sourceId);
    if (m_streamType == kImageStream)
        return Services()->BitmapSourceRunning(m_sourceId);
    return false;
}

void C_ZEKStream::RegisterZEKClass()
{
    // Scripts may neither copy nor destroy a stream, since the resource table owns it.
    ZEK::Class<C_ZEKStream, ZEK::Instance::NoCopyNoDestroy>("Stream")
        .constructor<C_ZEKStream(int)>()
        .set("GetID", &C_ZEKResource::GetID)
        .set("SetID", &C_ZEKResource::SetID)
        .set("GetType", &C_ZEKResource::GetType)
        .set("InitializeFromVideoDevice", &C_ZEKStream::InitializeFromVideoDevice)
        .set("InitializeFromBitmapDevice", &C_ZEKStream::InitializeFromBitmapDevice)
        .set("InitializeFromAppSharing", &C_ZEKStream::InitializeFromAppSharing)
        .set("InitializeFromCustomDll", &C_ZEKStream::InitializeFromCustomDll)
        .set("OpenConfigureUI", &C_ZEKStream::OpenConfigureUI)
        .set("GetWidth", &C_ZEKStream::GetWidth)
        .set("GetHeight", &C_ZEKStream::GetHeight)
        .set("SetWidth", &C_ZEKStream::SetWidth)
        .set("SetHeight", &C_ZEKStream::SetHeight)
        .set("Start", &C_ZEKStream::Start)
        .set("Stop", &C_ZEKStream::Stop)
        .set("Play", &C_ZEKStream::Play)
        .set("Pause", &C_ZEKStream::Pause)
        .set("IsPlaying", &C_ZEKStream::IsPlaying)
        .inherits<C_ZEKResource>();
}
