// The core's entry points to the local webcam: sharing it, its views and
// their snapshot.
#include "manager/C_TMain.h"
#include "media/I_TVideoRender.h"
#include "network/C_TBandwitdthManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TVideoCaptureDevice.h"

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

void C_TMain::SetMyWebCamRenderer(I_TVideoRender* render)
{
    m_myWebcamRenderer = render;
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::SetMy2ndWebCamRenderer(I_TVideoRender* render)
{
    m_my2ndWebcamRenderer = render;
    if (m_videoManager != nullptr)
        m_videoManager->refreshRenderers();
}

void C_TMain::RemoveUserWebCamRender(I_TVideoRender* render)
{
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
