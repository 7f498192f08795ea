#pragma once

#include "network/C_TNetworkObserver.h"
#include "network/I_TNetwork.h"

#include <QString>

#include <atomic>
#include <functional>

class S_TLimitBPEmiter;

// The process-wide account of the client's traffic, one observer per traffic
// source, and the configuration of the media bitrates. Configured ranges are
// kilobits per second, observer bitrates bytes per second (kbps x 125).
// The regulator takes no lock: configuration is written on the core thread;
// the per-source forwarders reach observers that guard their own lists.
class C_TBandwitdthManager
{
public:
    enum e_TNetworkSource : int
    {
        Logical = 0,
        Audio = 1,
        File = 2,
        Video = 3,
        Contact = 4,
        Ping = 5,
        Http = 6,
    };
    static constexpr int SourceCount = 7;

    static void Create();
    static C_TBandwitdthManager* getInstance() { return _instance; }
    static void Destroy();

    virtual ~C_TBandwitdthManager();

    // --- Configuration (clamped, logged) --------------------------------
    void ConfigureScreenSharingCompression(int quality);
    void ConfigureImageCompression(int quality);
    void ConfigureAudioKbps(int min, int max);
    void ConfigureWebcamKbps(int min, int max);
    void ConfigureHDVideoKbps(int min, int max);
    void ConfigureFileKbps(int min, int max);
    void ConfigureWebcamResolution(int width, int height);
    void ConfigureWebcamShutdown(int rtt_stop, int rtt_restart);
    void ConfigureWebcamShutdownCPU(int cpu_stop, int cpu_slow, int cpu_restart);
    // "JPG", "PNG" or "AUTO" in any letter case; anything else is ignored.
    void ConfigureDocumentFormat(const QString& format);
    void ConfigreUDPMaxLossUp(int loss);
    void ConfigureTCPDrop(int rtt_start_drop, int rtt_stop, int stop_duration, int reset_period);
    void ConfigureFileRttChanges(int rtt_very_good, int rtt_low, int rtt_max);

    int GetImageQuality() const { return m_imageQuality; }
    int GetScreenSharingQuality() const { return m_screenSharingQuality; }
    int GetUDPMaxLossUp() const { return m_udpMaxLossUp; }
    QString GetDocumentFormat() const { return m_documentFormat; }
    void GetWebcamResolution(int& width, int& height) const;
    void GetTCPDrop(int& rtt_start_drop, int& rtt_stop, int& stop_duration, int& reset_period) const;

    // Video, audio and file observers take their configured range and its midpoint.
    void InitRates();
    // After a table: the logical and media observers restart, the media
    // bitrates move halfway back towards the configuration.
    void Reset();
    // The core tick: the observers refresh their figures (at most every 500 ms),
    // then the regulation cycle runs (at most every 2501 ms while a table runs).
    void Update();
    void UpdateRates();
    void UpdateNetworkState();
    void UpdateMediaRates();
    void IncreaseRates();
    void DecreaseRates(int badness);
    void UpdateFileRates();
    void UpdateMachineResources();
    // Ends a round-trip webcam shutdown once the video round trip allows it.
    bool StopWebCamShutDown();
    // A limit record from the media server (handed over by the media client,
    // which only passes records that came from its own server link). Targets
    // that are not a positive finite number change no bitrate.
    void ReceiveServerLimitRate(S_TLimitBPEmiter* limit);
    void SendRatesEvents(S_TLimitBPEmiter* limit);

    // Calls into components the regulator reaches through the core and that a
    // lower-level build cannot name; an empty hook means that component does
    // not exist and its step is skipped.
    struct S_TRegulationHooks
    {
        // Audio engine: the bitrate it should encode at.
        std::function<void(unsigned int)> setAudioTargetBitrate;
        // Room: receive the participants' video or not.
        std::function<void(bool)> setVideoReceive;
        // Video manager: stop the capture device of the own webcam (slot 10).
        std::function<void()> stopWebcamCapture;
        // Backend configuration flag "disable_webcams".
        std::function<bool()> webcamsDisabled;
        // Main window: whether it shows the webcams.
        std::function<bool()> isWebcamsVisible;
        // Backend remote log: key, value.
        std::function<void(const QString&, const QString&)> remoteLog;
        // Script event 64: exclusion (true) or inclusion, medium 1 audio / 10 video.
        std::function<void(bool, int)> unsufficientBandwidthEvent;
        // User count of the last session description (fewer than 2: no increase).
        std::function<int()> connectedUsers;
        // Renderer frames per second, for the statistics file.
        std::function<double()> framesPerSecond;
        // Processor load in percent since the previous call; empty: the machine's.
        std::function<int()> cpuLoad;
    };
    void SetRegulationHooks(const S_TRegulationHooks& hooks) { m_hooks = hooks; }
    const S_TRegulationHooks& GetRegulationHooks() const { return m_hooks; }

    // Configuration keys where a webcam shutdown keeps the user's choices.
    static constexpr int WebcamSavedKey = 53;
    static constexpr int MicroSavedKey = 54;
    int GetWebcamRttStop() const { return m_webcam_rtt_stop; }
    int GetWebcamRttRestart() const { return m_webcam_rtt_restart; }
    float GetHighestTotalUp() const { return m_highestTotalUp; }
    void SetHighestTotalUp(float value) { m_highestTotalUp = value; }
    int GetGoodCycles() const { return m_goodCycles; }

    // --- Statistics file ("stats.txt" in the log folder) ------------------
    void LogStatsHeader();
    void LogStats();
    QString LogStatHeader(int source) const;
    QString LogStat(int source);
    static void WriteInFile(const QString& path, const QString& text);
    static QString SourceName(int source);
    // "mean round trip M ms (Logical l, Audio a, File f, Video v, Contact c)":
    // which links the webcam cut and its end went by.
    QString RoundTripsText();
    // The statistics file's folder; empty: the log's folder.
    void SetStatsFolder(const QString& folder) { m_statsFolder = folder; }
    QString StatsFilePath() const;

    void setBypassRegulationFlag(bool on) { m_bypass_regulation = on; }
    bool getBypassRegulationFlag() const { return m_bypass_regulation; }

    // --- Per source; a source above 6 is ignored (getters: 0, -1 or null) --
    C_TNetworkObserver* GetObserver(int source);
    void SetMinBitrate(int source, unsigned int bitrate);
    void SetMaxBitrate(int source, unsigned int bitrate);
    void SetBitrate(int source, unsigned int bitrate);
    unsigned int GetMinBitrate(int source);
    unsigned int GetMaxBitrate(int source);
    unsigned int GetBitrate(int source);
    void PacketSend(int source, unsigned int size, unsigned short count, unsigned int duration);
    void PacketReceive(int source, unsigned int size, unsigned short count, unsigned int duration);
    void SetRoundTripTime(int source, int rtt);
    int GetRoundTripTime(int source);
    void SetLossUp(int source, float loss);
    void SetLossDown(int source, float loss);
    float GetLossUp(int source);
    float GetLossDown(int source);
    float GetLossUpAverage(int source);
    float GetLossDownAverage(int source);
    void SetJitterUp(int source, int jitter);
    void SetJitterDown(int source, int jitter);
    int GetJitterUp(int source);
    int GetJitterDown(int source);
    void SetNackUp(int source, int nack);
    void SetNackDown(int source, int nack);
    int GetNackUp(int source);
    int GetNackDown(int source);
    float GetPacketPerSecondUp(int source);
    float GetPacketPerSecondDown(int source);
    float GetBandwithCurrentUp(int source);
    float GetBandwithAverrageUp(int source);
    float GetBandwithMaxUp(int source);
    float GetAvailableBandwithUp(int source);
    float GetBandwithCurrentDown(int source);
    float GetBandwithAverrageDown(int source);
    float GetBandwithMaxDown(int source);
    unsigned int GetSizeSent(int source) const;
    unsigned int GetSizeReceive(int source) const;

    // --- Totals over the seven sources -----------------------------------
    float GetTotalBandwithCurrentUp();
    float GetTotalBandwithAverrageUp();
    float GetTotalBandwithMaxUp();
    float GetTotalBandwithCurrentDown();
    float GetTotalBandwithAverrageDown();
    float GetTotalBandwithMaxDown();
    unsigned int GetTotalSizeSent();
    unsigned int GetTotalSizeReceive();
    unsigned int GetSizeSent();
    unsigned int GetSizeReceive();
    // Sources 0 to 4.
    float GetMeanRTT();
    float GetMeanLossUp();
    float GetMeanLossDown();

    // Wire size of n payload bytes: 64 (TCP) or 52 (UDP) bytes per 1468-byte segment.
    static unsigned int GetTCPSize(unsigned int n);
    static unsigned int GetUDPSize(unsigned int n);
    // Unknown server types are accounted as Http.
    static e_TNetworkSource ServerTypeToNetworkSource(int type);

    // Written by the main window's TCP-for-media switch; read by the media clients.
    std::atomic<bool> m_tcp_for_audio{false};
    std::atomic<bool> m_tcp_for_video{false};
    // Shares of the video bitrate: the own webcam (video source 10) and the
    // other video source; 1 and 0 after InitRates and Reset, set by the main
    // window's manual video controls.
    std::atomic<float> m_video_share_webcam{1.0f};
    std::atomic<float> m_video_share_other{0.0f};
    // Appends a line per regulation cycle to the statistics file.
    bool m_log_stats = false;
    // Held by the regulation; the core and the main window read them.
    std::atomic<bool> m_webcam_stopped_rtt{false};
    std::atomic<bool> m_webcam_stopped_cpu{false};
    std::atomic<bool> m_micro_paused{false};
    // The webcam is held stopped, for the network or for machine resources.
    bool WebcamHeld() const { return m_webcam_stopped_rtt || m_webcam_stopped_cpu; }
    // The microphone is held paused since the round-trip shutdown.
    bool MicrophoneHeld() const { return m_micro_paused; }

    int m_min_audio_kbps = 0;
    int m_min_video_kbps = 0;
    int m_min_videoHD_kbps = 0;
    int m_max_audio_kbps = 0;
    int m_max_video_kbps = 0;
    int m_max_videoHD_kbps = 0;
    int webcamWidth = 0;
    int webcamHeight = 0;

private:
    C_TBandwitdthManager();
    C_TBandwitdthManager(const C_TBandwitdthManager&) = delete;
    C_TBandwitdthManager& operator=(const C_TBandwitdthManager&) = delete;

    void ResetRegulationState();
    template <typename F>
    float Sum(F getter);

    static C_TBandwitdthManager* _instance;

    C_TNetworkObserver m_observers[SourceCount];

    // Regulation state of the periodic cycle.
    unsigned long long m_lastCycleMs = 0;
    float m_lastLossUp = 0.0f;
    int m_lastMeanRtt = 0;
    bool m_previousCycleBad = false;
    bool m_cycleBeforeBad = false;
    int m_goodCycles = 0;
    float m_highestTotalUp = 0.0f;

    bool m_bypass_regulation = true;
    QString m_documentFormat;

    int m_imageQuality = 0;
    int m_screenSharingQuality = 0;
    int m_min_file_kbps = 0;
    int m_max_file_kbps = 0;
    int m_webcam_rtt_stop = 0;
    int m_webcam_rtt_restart = 0;
    int m_cpu_stop = 0;
    int m_cpu_slow = 0;
    int m_cpu_restart = 0;
    int m_rtt_start_drop = 0;
    int m_tcp_rtt_stop = 0;
    int m_stop_duration = 0;
    int m_reset_period = 0;
    int m_udpMaxLossUp = 0;
    int m_rtt_very_good = 0;
    int m_rtt_low = 0;
    int m_rtt_max = 0;

    bool m_first_cycle = true;
    int m_restartCount = 0;
    bool m_first_cpu_sample = true;

    S_TRegulationHooks m_hooks;
    QString m_statsFolder;
};
