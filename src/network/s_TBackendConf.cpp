/*
 * Overlays a flattened document of texts onto a configuration record by walking two tables that
 * pair a key with a pointer to member. Keys the document lacks leave their fields alone, so a
 * second document applied to the same record layers over the first. The format text is copied as
 * it stands, while integers and switches pass through Number.
 */
#include "network/s_TBackendConf.h"

namespace {

int Number(const QString& text)
{
    bool ok = false;
    // Empty text, trailing letters and values beyond int all clear ok: "12px" and "3000000000"
    // give 0, while "-2" stays -2.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The document's keys and the integer fields they fill, in document order.
struct S_TIntKey
{
    const char* key;
    // Names a field without naming a record; Apply binds it to its own object with this->*.
    int s_TBackendConf::*field;
};

struct S_TBoolKey
{
    const char* key;
    bool s_TBackendConf::*field;
};

// No key or field appears twice, so row order does not affect the result. A new integer key needs
// a row here and a field in the record.
const S_TIntKey kIntKeys[] = {
    {"image_quality", &s_TBackendConf::m_imageQuality},
    {"screen_sharing_quality", &s_TBackendConf::m_screenSharingQuality},
    {"webcam_width", &s_TBackendConf::m_webcamWidth},
    {"webcam_height", &s_TBackendConf::m_webcamHeight},
    {"audio_min_bitrate", &s_TBackendConf::m_audioMinBitrate},
    {"audio_max_bitrate", &s_TBackendConf::m_audioMaxBitrate},
    {"audio_bitrate", &s_TBackendConf::m_audioBitrate},
    {"webcam_min_bitrate", &s_TBackendConf::m_webcamMinBitrate},
    {"webcam_max_bitrate", &s_TBackendConf::m_webcamMaxBitrate},
    {"video_hd_min_bitrate", &s_TBackendConf::m_videoHdMinBitrate},
    {"video_hd_max_bitrate", &s_TBackendConf::m_videoHdMaxBitrate},
    {"video_hd_bitrate", &s_TBackendConf::m_videoHdBitrate},
    {"webcam_bitrate", &s_TBackendConf::m_webcamBitrate},
    {"webcam_fps", &s_TBackendConf::m_webcamFps},
    {"webcam_rtt_stop", &s_TBackendConf::m_webcamRttStop},
    {"webcam_rtt_restart", &s_TBackendConf::m_webcamRttRestart},
    {"udp_max_loss_up", &s_TBackendConf::m_udpMaxLossUp},
    {"tcp_rtt_start_drop", &s_TBackendConf::m_tcpRttStartDrop},
    {"tcp_rtt_stop", &s_TBackendConf::m_tcpRttStop},
    {"tcp_stop_duration_ms", &s_TBackendConf::m_tcpStopDurationMs},
    {"tcp_reset_period_ms", &s_TBackendConf::m_tcpResetPeriodMs},
    {"max_video_widget", &s_TBackendConf::m_maxVideoWidget},
    {"home_refresh_change_1", &s_TBackendConf::m_homeRefreshChange1},
    {"home_refresh_change_2", &s_TBackendConf::m_homeRefreshChange2},
    {"home_refresh_delay_1", &s_TBackendConf::m_homeRefreshDelay1},
    {"home_refresh_delay_2", &s_TBackendConf::m_homeRefreshDelay2},
    {"home_refresh_delay_3", &s_TBackendConf::m_homeRefreshDelay3},
    {"rtt_file_very_good", &s_TBackendConf::m_rttFileVeryGood},
    {"rtt_file_low", &s_TBackendConf::m_rttFileLow},
    {"rtt_file_max", &s_TBackendConf::m_rttFileMax},
    {"file_min_bitrate", &s_TBackendConf::m_fileMinBitrate},
    {"file_max_bitrate", &s_TBackendConf::m_fileMaxBitrate},
};

// A separate table is needed because a pointer to an int member cannot refer to a bool.
const S_TBoolKey kBoolKeys[] = {
    {"flip_webcam_dedock_180", &s_TBackendConf::m_flipWebcamDedock180},
    {"log_info", &s_TBackendConf::m_logInfo},
    {"disable_webcams", &s_TBackendConf::m_disableWebcams},
    {"disable_vad", &s_TBackendConf::m_disableVad},
};

} // namespace

void s_TBackendConf::Apply(const C_TStringHash<QString>& document)
{
    const auto found = document.constFind(QStringLiteral("document_format"));
    if (found != document.constEnd())
        m_documentFormat = found.value();
    for (const S_TIntKey& entry : kIntKeys) {
        const auto it = document.constFind(QLatin1String(entry.key));
        // Present but unreadable differs from absent: an empty "webcam_fps" turns the default -1
        // into 0, a missing one keeps -1.
        if (it != document.constEnd())
            this->*entry.field = Number(it.value());
    }
    for (const S_TBoolKey& entry : kBoolKeys) {
        const auto it = document.constFind(QLatin1String(entry.key));
        // Any non-zero number switches on, so "1" and "-1" give true; "0" and words such as "true"
        // give false.
        if (it != document.constEnd())
            this->*entry.field = Number(it.value()) != 0;
    }
}
