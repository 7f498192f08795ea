/*
 * Wraps one WebRTC voice detector whose handle is created in the constructor and freed in the
 * destructor; when setup fails the handle stays null and SetMode and Process refuse every call.
 */
#include "media/C_TVoiceDetector.h"

#include "media/C_TMediaLogSink.h"
#include "media/WebRtcVadApi.h"

C_TVoiceDetector::C_TVoiceDetector(int mode)
{
    m_handle = WebRtcVad_Create();
    if (m_handle == nullptr || WebRtcVad_Init(m_handle) != 0) {
        C_TMediaLogSink::Log(QStringLiteral("C_TVoiceDetector::C_TVoiceDetector > WebRtcVad_Init failed"));
        // Creation can succeed and initialisation still fail, so the handle is freed here and then
        // cleared to keep the destructor from freeing it again.
        if (m_handle != nullptr)
            WebRtcVad_Free(m_handle);
        m_handle = nullptr;
        return;
    }
    SetMode(mode);
}

C_TVoiceDetector::~C_TVoiceDetector()
{
    if (m_handle != nullptr)
        WebRtcVad_Free(m_handle);
}

bool C_TVoiceDetector::SetMode(int mode)
{
    if (m_handle == nullptr || mode < 0 || mode > 3)
        return false;
    return WebRtcVad_set_mode(m_handle, mode) == 0;
}

int C_TVoiceDetector::Process(int sampleRate, const int16_t* frame, size_t samples)
{
    if (m_handle == nullptr || frame == nullptr)
        return -1;
    return WebRtcVad_Process(m_handle, sampleRate, frame, samples);
}
