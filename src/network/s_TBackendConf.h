#pragma once

#include "utils/C_TStringHash.h"

#include <QString>

// One backend configuration document (the user's, from the login answer, or
// the room's, from a join answer): media rates and sizes, drop and shut-down
// thresholds, home-page refresh delays and switches. A plain record copied by
// value; the defaults are those of a client the backend never tuned.
struct s_TBackendConf
{
    QString m_documentFormat;
    int m_imageQuality = -2;
    int m_screenSharingQuality = -2;
    int m_webcamWidth = -1;
    int m_webcamHeight = -1;
    int m_audioMinBitrate = -1;
    int m_audioMaxBitrate = -1;
    int m_audioBitrate = -1;
    int m_webcamMinBitrate = -1;
    int m_webcamMaxBitrate = -1;
    int m_videoHdMinBitrate = -1;
    int m_videoHdMaxBitrate = -1;
    int m_videoHdBitrate = -1;
    int m_webcamBitrate = -1;
    int m_webcamFps = -1;
    bool m_flipWebcamDedock180 = false;
    int m_webcamRttStop = 1500;
    int m_webcamRttRestart = 500;
    int m_udpMaxLossUp = 15;
    int m_tcpRttStartDrop = 2500;
    int m_tcpRttStop = 3000;
    int m_tcpStopDurationMs = 500;
    int m_tcpResetPeriodMs = 5000;
    int m_maxVideoWidget = 4;
    int m_homeRefreshChange1 = 600000;
    int m_homeRefreshChange2 = 3600000;
    int m_homeRefreshDelay1 = 20000;
    int m_homeRefreshDelay2 = 180000;
    int m_homeRefreshDelay3 = 600000;
    int m_rttFileVeryGood = 80;
    int m_rttFileLow = 1000;
    int m_rttFileMax = 2000;
    int m_fileMinBitrate = -1;
    int m_fileMaxBitrate = -1;
    bool m_logInfo = true;
    bool m_disableWebcams = false;
    bool m_disableVad = false;

    // Copies every known key the flattened document holds; a value that is no
    // base-10 number reads as 0 (false for the switches); other fields stay.
    void Apply(const C_TStringHash<QString>& document);
};
