// The core's entry points to the webcams: sharing the local one and the
// other video sources, the views of the local and remote webcams and their
// snapshot.
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "media/I_TVideoRender.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TKessaCache.h"
#include "network/I_TServersManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TVideoCaptureDevice.h"

#include <QImage>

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
    if (width < 0 || height < 0)
        width = height = 0;
    webcam->StartCapture(static_cast<unsigned int>(resourceId), width, height);
}

namespace {

// A view that registers shows the user's cached webcam picture until the
// stream comes; nothing when the cache has none.
void ShowCachedWebcam(I_TVideoRender* render, unsigned long long userId)
{
    const C_TKessaCache* cache = C_TKessaCache::getInstance();
    const QString file = cache != nullptr && userId != 0 ? cache->GetUserWebcamFile(userId) : QString();
    if (file.isEmpty())
        return;
    const QImage picture(file);
    if (!picture.isNull() && render != nullptr)
        render->SetAvatar(picture);
}

unsigned long long SignedInUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetUserID() : 0;
}

} // namespace

void C_TMain::SetMyWebCamRenderer(I_TVideoRender* render)
{
    m_myWebcamRenderer = render;
    ShowCachedWebcam(render, SignedInUser());
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::SetMy2ndWebCamRenderer(I_TVideoRender* render)
{
    m_my2ndWebcamRenderer = render;
    ShowCachedWebcam(render, SignedInUser());
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::SetUserWebCamRenderer(unsigned char slot, I_TVideoRender* render)
{
    m_userWebcamRenderers[slot] = render;
    ShowCachedWebcam(render, m_room != nullptr ? m_room->GetUserID(slot) : 0);
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::ShareCustomDevice(int sourceId, bool enable, int resourceId, short width, short height)
{
    I_TVideoCaptureDevice* device = m_videoManager != nullptr && sourceId >= 0
                                        ? m_videoManager->GetVideoSourceDevice(static_cast<unsigned int>(sourceId))
                                        : nullptr;
    if (device == nullptr)
        return;
    if (!enable)
        device->StopCapture();
    else if (width > 0 && height > 0)
        device->StartCapture(static_cast<unsigned int>(resourceId), width, height);
}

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
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::WebcamSnapshot()
{
    if (m_my2ndWebcamRenderer != nullptr)
        m_my2ndWebcamRenderer->Snapshot();
    else if (m_myWebcamRenderer != nullptr)
        m_myWebcamRenderer->Snapshot();
}
