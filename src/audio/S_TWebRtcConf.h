#pragma once

// The settings of the audio engine's processing, taken by the engine when it
// is made: noise suppression, echo cancellation, gain control, high-pass
// filter and the receive jitter buffer's limits. Levels follow the media
// library's enumerations (noise 0 low … 3 very high; echo 0 low … 2 high;
// gain mode 0 adaptive analog, 1 adaptive digital, 2 fixed digital).
struct S_TWebRtcConf
{
    bool noiseSuppression = true;
    int noiseSuppressionLevel = 2;
    bool echoCancellation = true;
    int echoSuppressionLevel = 2;
    bool builtInEchoCancellation = false;
    bool delayAgnosticEcho = true;
    bool extendedEchoFilter = true;
    bool experimentalNoiseSuppression = true;
    bool experimentalAgc = false;
    int experimentalAgcStartupMinVolume = 25;
    bool echoDriftCompensation = true;
    bool highPassFilter = true;
    bool agc = true;
    int agcMode = 1;
    int agcCompressionGainDb = 50;
    int agcTargetLevelDbfs = 3;
    int analogLevelMinimum = 0;
    int analogLevelMaximum = 60000;
    bool jitterFastAccelerate = true;
    bool intelligibilityEnhancer = false;
    int jitterMaxPackets = 75;
    int jitterMaxDelayMs = 2000;
};
