// The core's entry points to the webcams and the screen share: sharing the
// local webcam and the other video sources, the views of the local and remote
// webcams and their snapshot, pausing the screen share.
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "media/I_TVideoRender.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TKessaCache.h"
#include "network/I_TServersManager.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TBitmapStream.h"
#include "video/I_TVideoCaptureDevice.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QImage>

// A webcam held by the bandwidth manager is treated like a request to stop: an enable call then
// stops a running capture instead of being put off.
void C_TMain::ShareWebcam(bool enable, int resourceId, short width, short height)
{
    I_TVideoCaptureDevice* webcam =
        m_videoManager != nullptr ? m_videoManager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource) : nullptr;
    if (webcam == nullptr)
        return;
    const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    const bool held = bandwidth != nullptr && bandwidth->WebcamHeld();
    if (!enable || held) {
        webcam->StopCapture();
        return;
    }
    // One negative side discards both, so -1 x 480 is passed on as 0 x 0 and never as half a size.
    if (width < 0 || height < 0)
        width = height = 0;
    webcam->StartCapture(static_cast<unsigned int>(resourceId), width, height);
}

namespace {

// A view that registers shows the user's cached webcam picture until the
// stream comes; nothing when the cache has none.
void ShowCachedWebcam(I_TVideoRender* render, unsigned long long userId)
{
    // User 0 stands for nobody and is not looked up. A file that cannot be decoded gives a null
    // QImage, and the view is then left as it is.
    const C_TKessaCache* cache = C_TKessaCache::getInstance();
    const QString file = cache != nullptr && userId != 0 ? cache->GetUserWebcamFile(userId) : QString();
    if (file.isEmpty())
        return;
    const QImage picture(file);
    if (!picture.isNull() && render != nullptr)
        render->SetAvatar(picture);
}

// Gives 0 without a servers manager, which ShowCachedWebcam takes as no user.
unsigned long long SignedInUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetUserID() : 0;
}

} // namespace

// The pointer is kept but never deleted here. A view must be taken out with RemoveUserWebCamRender
// before it is destroyed, because WebcamSnapshot calls through it.
void C_TMain::SetMyWebCamRenderer(I_TVideoRender* render)
{
    m_myWebcamRenderer = render;
    ShowCachedWebcam(render, SignedInUser());
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

// Shows the same cached picture as the first view, but takes precedence over it in WebcamSnapshot.
void C_TMain::SetMy2ndWebCamRenderer(I_TVideoRender* render)
{
    m_my2ndWebcamRenderer = render;
    ShowCachedWebcam(render, SignedInUser());
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

// One view per slot: registering again replaces the earlier one. Without a room the user counts as
// 0 and no cached picture is shown.
void C_TMain::SetUserWebCamRenderer(unsigned char slot, I_TVideoRender* render)
{
    m_userWebcamRenderers[slot] = render;
    ShowCachedWebcam(render, m_room != nullptr ? m_room->GetUserID(slot) : 0);
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::ShareCustomDevice(int sourceId, bool enable, int resourceId, short width, short height)
{
    // A negative id is turned away before the cast, which would make -1 a huge unsigned source
    // number.
    I_TVideoCaptureDevice* device = m_videoManager != nullptr && sourceId >= 0
                                        ? m_videoManager->GetVideoSourceDevice(static_cast<unsigned int>(sourceId))
                                        : nullptr;
    if (device == nullptr)
        return;
    // Stopping ignores the size. Starting needs both sides above zero, unlike ShareWebcam, which
    // passes 0 x 0 on; otherwise the call changes nothing.
    if (!enable)
        device->StopCapture();
    else if (width > 0 && height > 0)
        device->StartCapture(static_cast<unsigned int>(resourceId), width, height);
}

void C_TMain::PauseShareScreen(int state, bool notify)
{
    // Never made here: a pause of a share nobody started changes nothing.
    I_TBitmapStream* share =
        m_bitmapStreamManager != nullptr
            ? m_bitmapStreamManager->ExistingBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE)
            : nullptr;
    if (share == nullptr)
        return;
    // The share receives any state, but an event follows only for 0 or below, and only if notify
    // is set.
    share->Pause(state);
    if (!notify || state > 0 || m_eventManager == nullptr)
        return;
    S_TEvent event(S_TEvent::AppShareStatus);
    // State 0 is reported as 1 and a negative state as 2; positive states have already returned.
    event.m_ID32 = state == 0 ? 1 : 2;
    m_eventManager->AddEvent(event);
}

// Drops the view from each place that holds it. The loop does not stop at the first match, since
// one view may be registered for several slots, and it goes on from the iterator erase returns
// because the erased one is no longer valid.
void C_TMain::RemoveUserWebCamRender(I_TVideoRender* render)
{
    for (auto it = m_userWebcamRenderers.begin(); it != m_userWebcamRenderers.end();) {
        if (it.value() == render)
            it = m_userWebcamRenderers.erase(it);
        else
            ++it;
    }
    if (m_myWebcamRenderer == render)
        m_myWebcamRenderer = nullptr;
    if (m_my2ndWebcamRenderer == render)
        m_my2ndWebcamRenderer = nullptr;
    // Comes last, so the refresh runs when no member points to the view any more.
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::WebcamSnapshot()
{
    // Only one view takes the snapshot: the second if it is registered, otherwise the first; with
    // neither, nothing happens.
    if (m_my2ndWebcamRenderer != nullptr)
        m_my2ndWebcamRenderer->Snapshot();
    else if (m_myWebcamRenderer != nullptr)
        m_myWebcamRenderer->Snapshot();
}
