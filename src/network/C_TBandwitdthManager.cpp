/*
 * Collects traffic figures per network source and steers the audio, video and file bitrates from
 * them. The Configure methods store clamped settings, which InitRates and Reset carry into the
 * observers in m_observers. Update refreshes those observers and then runs UpdateRates, which
 * about every 2.5 seconds publishes the network state, adjusts the media rates, sets the file rate
 * and judges the processor load. Loss and round trips remembered from earlier cycles decide how
 * hard rates fall, and a long good series must pass before they rise. Limits sent by the server
 * arrive separately and move the ceiling under which the cycle works.
 */
#include "network/C_TBandwitdthManager.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/S_TLimitBPEmiter.h"
#include "network/C_TNetworkState.h"
#include "network/I_TServersManager.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "video/C_TVideoManager.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>

// Null until Create runs and again after Destroy; the object belongs to these two methods.
C_TBandwitdthManager* C_TBandwitdthManager::_instance = nullptr;

namespace {

// Out-of-range settings are pulled to the nearest bound instead of being refused. Expects low <=
// high.
int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Settings are in kilobits per second while the observers work in bytes per second: 1000 / 8 =
// 125, so 40 kbps becomes 5000.
constexpr unsigned int KbpsToBytes = 125;
constexpr unsigned int SegmentSize = 1468;

// Adds the header cost of each segment to a payload. The division drops the remainder, hence the +
// 1: 3000 bytes give 3000 / 1468 = 2, plus 1, so three segments, and with an overhead of 64 the
// result is 3192. The equality test keeps a payload that exactly fills one segment from counting
// as two. An empty payload still costs one header.
unsigned int WireSize(unsigned int n, unsigned int overhead)
{
    const unsigned int segments = n == SegmentSize ? 1 : n / SegmentSize + 1;
    return n + overhead * segments;
}

} // namespace

void C_TBandwitdthManager::Create()
{
    if (_instance == nullptr)
        _instance = new C_TBandwitdthManager();
}

void C_TBandwitdthManager::Destroy()
{
    // Deleting null does nothing, so a second Destroy is harmless; clearing the pointer lets
    // Create build a new manager.
    delete _instance;
    _instance = nullptr;
}

C_TBandwitdthManager::C_TBandwitdthManager()
{
    // Has to precede the Configure calls, because they clear it as soon as one media range has
    // room to move. With the defaults below, audio (40 to 40) leaves it set and the webcam (80 to
    // 160) clears it.
    m_bypass_regulation = true;
    ConfigureScreenSharingCompression(92);
    ConfigureImageCompression(92);
    ConfigureAudioKbps(40, 40);
    ConfigureWebcamKbps(80, 160);
    ConfigureHDVideoKbps(300, 300);
    ConfigureWebcamResolution(640, 480);
    ConfigureWebcamShutdown(1500, 500);
    ConfigureWebcamShutdownCPU(90, 70, 50);
    ConfigureDocumentFormat(QStringLiteral("AUTO"));
    ConfigreUDPMaxLossUp(15);
    ConfigureTCPDrop(2500, 3500, 500, 5000);
    // Set directly, within the bounds ConfigureFileKbps would apply. 16777 kbps comes to 2097125
    // bytes per second.
    m_min_file_kbps = 30;
    m_max_file_kbps = 16777;
    ConfigureFileRttChanges(80, 1000, 2000);
    // Reads the ranges stored above, so it must come after all of them.
    InitRates();
    ResetRegulationState();
    // Estimate of the highest total upload the line has carried. ResetRegulationState does not
    // touch it, so what was learned survives a Reset.
    m_highestTotalUp = 0.0f;
}

C_TBandwitdthManager::~C_TBandwitdthManager() = default;

void C_TBandwitdthManager::ConfigureScreenSharingCompression(int quality)
{
    m_screenSharingQuality = Clamp(quality, 1, 100);
    LOG1(CORVALE_FUNC + QStringLiteral(" > %1").arg(m_screenSharingQuality));
}

// Lets -1 and 0 through, values that the screen sharing setting raises to 1.
void C_TBandwitdthManager::ConfigureImageCompression(int quality)
{
    m_imageQuality = Clamp(quality, -1, 100);
    LOG1(CORVALE_FUNC + QStringLiteral(" > %1").arg(m_imageQuality));
}

// Stores the range only; the observers see it at the next InitRates or Reset. A maximum below the
// minimum is lifted to it, so (200, 100) becomes 200 to 200. An equal pair means nothing to
// regulate and leaves the bypass flag as it was; it does not switch regulation off again.
void C_TBandwitdthManager::ConfigureAudioKbps(int min, int max)
{
    m_min_audio_kbps = Clamp(min, 5, 1000);
    m_max_audio_kbps = std::max(Clamp(max, 5, 1000), m_min_audio_kbps);
    if (m_min_audio_kbps < m_max_audio_kbps)
        m_bypass_regulation = false;
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > m_min_audio_kbps %1 / m_max_audio_kbps %2").arg(m_min_audio_kbps).arg(m_max_audio_kbps));
}

void C_TBandwitdthManager::ConfigureWebcamKbps(int min, int max)
{
    m_min_video_kbps = Clamp(min, 5, 10000);
    m_max_video_kbps = std::max(Clamp(max, 5, 10000), m_min_video_kbps);
    if (m_min_video_kbps < m_max_video_kbps)
        m_bypass_regulation = false;
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > m_min_video_kbps %1 / m_max_video_kbps %2").arg(m_min_video_kbps).arg(m_max_video_kbps));
}

void C_TBandwitdthManager::ConfigureHDVideoKbps(int min, int max)
{
    m_min_videoHD_kbps = Clamp(min, 5, 10000);
    m_max_videoHD_kbps = std::max(Clamp(max, 5, 10000), m_min_videoHD_kbps);
    if (m_min_videoHD_kbps < m_max_videoHD_kbps)
        m_bypass_regulation = false;
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > m_min_videoHD_kbps %1 / m_max_videoHD_kbps %2")
               .arg(m_min_videoHD_kbps)
               .arg(m_max_videoHD_kbps));
}

void C_TBandwitdthManager::ConfigureFileKbps(int min, int max)
{
    // The maximum may go higher than the minimum, 25000 against 10000. File settings never touch
    // the bypass flag, as UpdateFileRates runs whatever its value.
    m_min_file_kbps = Clamp(min, 5, 10000);
    m_max_file_kbps = std::max(Clamp(max, 5, 25000), m_min_file_kbps);
}

void C_TBandwitdthManager::ConfigureWebcamResolution(int width, int height)
{
    webcamWidth = Clamp(width, 160, 4096);
    webcamHeight = Clamp(height, 120, 4096);
    LOG1(CORVALE_FUNC + QStringLiteral(" > webcamWidth %1 / webcamHeight %2").arg(webcamWidth).arg(webcamHeight));
}

// Round trips in milliseconds: above the first the webcams are cut, below the second they may
// return. Each is clamped on its own, so keeping the restart value under the stop value is up to
// the caller; the gap prevents flapping.
void C_TBandwitdthManager::ConfigureWebcamShutdown(int rtt_stop, int rtt_restart)
{
    m_webcam_rtt_stop = Clamp(rtt_stop, 500, 10000);
    m_webcam_rtt_restart = Clamp(rtt_restart, 25, 1000);
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > rtt_stop %1 / rtt_restart %2").arg(m_webcam_rtt_stop).arg(m_webcam_rtt_restart));
}

// Load thresholds for UpdateMachineResources. They are not compared with each other, so the caller
// has to keep stop above slow and slow above restart.
void C_TBandwitdthManager::ConfigureWebcamShutdownCPU(int cpu_stop, int cpu_slow, int cpu_restart)
{
    m_cpu_stop = Clamp(cpu_stop, 25, 100);
    m_cpu_slow = Clamp(cpu_slow, 17, 100);
    m_cpu_restart = Clamp(cpu_restart, 10, 99);
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > cpu_stop %1 / cpu_slow %2 / cpu_restart %3")
               .arg(m_cpu_stop)
               .arg(m_cpu_slow)
               .arg(m_cpu_restart));
}

// Accepts the three names in any letter case. Anything else, such as "jpeg", keeps the previous
// format; the constructor passes AUTO, so there is one to keep.
void C_TBandwitdthManager::ConfigureDocumentFormat(const QString& format)
{
    const QString upper = format.toUpper();
    if (upper == QLatin1String("JPG") || upper == QLatin1String("PNG") || upper == QLatin1String("AUTO"))
        m_documentFormat = upper;
    LOG1(CORVALE_FUNC + QStringLiteral(" > ") + m_documentFormat);
}

void C_TBandwitdthManager::ConfigreUDPMaxLossUp(int loss)
{
    m_udpMaxLossUp = Clamp(loss, 1, 50);
    LOG1(CORVALE_FUNC + QStringLiteral(" > %1").arg(m_udpMaxLossUp));
}

// Only stored here and handed out again by GetTCPDrop; the regulation cycle in this class does not
// read these four values.
void C_TBandwitdthManager::ConfigureTCPDrop(int rtt_start_drop, int rtt_stop, int stop_duration, int reset_period)
{
    m_rtt_start_drop = Clamp(rtt_start_drop, 1000, 10000);
    m_tcp_rtt_stop = Clamp(rtt_stop, 1500, 15000);
    m_stop_duration = Clamp(stop_duration, 50, 2000);
    m_reset_period = Clamp(reset_period, 1000, 60000);
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > rtt_start_drop %1 / rtt_stop %2 / stop_duration "
                          "%3 / reset_period %4")
               .arg(m_rtt_start_drop)
               .arg(m_tcp_rtt_stop)
               .arg(m_stop_duration)
               .arg(m_reset_period));
}

// Borders of the round trip bands in UpdateFileRates, which copes with a low limit at or above the
// maximum.
void C_TBandwitdthManager::ConfigureFileRttChanges(int rtt_very_good, int rtt_low, int rtt_max)
{
    m_rtt_very_good = Clamp(rtt_very_good, 20, 10000);
    m_rtt_low = Clamp(rtt_low, 500, 10000);
    m_rtt_max = Clamp(rtt_max, 1500, 15000);
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > rtt_very_good %1 / rtt_low %2 / rtt_max %3")
               .arg(m_rtt_very_good)
               .arg(m_rtt_low)
               .arg(m_rtt_max));
}

void C_TBandwitdthManager::GetWebcamResolution(int& width, int& height) const
{
    width = webcamWidth;
    height = webcamHeight;
}

void C_TBandwitdthManager::GetTCPDrop(int& rtt_start_drop, int& rtt_stop, int& stop_duration, int& reset_period) const
{
    rtt_start_drop = m_rtt_start_drop;
    rtt_stop = m_tcp_rtt_stop;
    stop_duration = m_stop_duration;
    reset_period = m_reset_period;
}

// Gives video, audio and file their configured range and starts each in the middle. A webcam range
// of 80 to 160 kbps becomes 10000 to 20000 bytes per second with a start at 15000.
void C_TBandwitdthManager::InitRates()
{
    const struct
    {
        e_TNetworkSource source;
        int min;
        int max;
    } ranges[] = {{Video, m_min_video_kbps, m_max_video_kbps},
                  {Audio, m_min_audio_kbps, m_max_audio_kbps},
                  {File, m_min_file_kbps, m_max_file_kbps}};
    for (const auto& range : ranges) {
        C_TNetworkObserver& observer = m_observers[range.source];
        const unsigned int min = static_cast<unsigned int>(range.min) * KbpsToBytes;
        const unsigned int max = static_cast<unsigned int>(range.max) * KbpsToBytes;
        observer.SetMinBitrate(min);
        observer.SetMaxBitrate(max);
        observer.SetBitrate((min + max) / 2);
    }
    m_video_share_webcam = 1.0f;
    m_video_share_other = 0.0f;
}

// Forgets the history that the cycle compares against, but leaves the observers and their rates
// alone.
void C_TBandwitdthManager::ResetRegulationState()
{
    // Zero makes the next UpdateRates of a started table due at once instead of after a full
    // interval.
    m_lastCycleMs = 0;
    m_lastLossUp = 0.0f;
    m_lastMeanRtt = 0;
    m_previousCycleBad = false;
    m_cycleBeforeBad = false;
    m_goodCycles = 0;
    m_first_cycle = true;
    m_webcam_stopped_rtt = false;
    m_webcam_stopped_cpu = false;
    m_micro_paused = false;
    m_restartCount = 0;
    // Makes UpdateMachineResources discard its next load reading.
    m_first_cpu_sample = true;
}

// Clears the measurements and pulls the rates towards the configuration without jumping all the
// way, so part of what regulation had found is kept. Calling it repeatedly brings them closer each
// time.
void C_TBandwitdthManager::Reset()
{
    for (e_TNetworkSource source : {Logical, Audio, File, Video})
        m_observers[source].Reset();

    // The maximum is repaired before the bitrate in the next loop, so that raising a bitrate to
    // its minimum cannot leave it above its maximum.
    for (e_TNetworkSource source : {Video, Audio}) {
        C_TNetworkObserver& observer = m_observers[source];
        if (observer.GetMaxBitrate() < observer.GetMinBitrate())
            observer.SetMaxBitrate(observer.GetMinBitrate());
    }
    for (e_TNetworkSource source : {Video, Audio}) {
        C_TNetworkObserver& observer = m_observers[source];
        if (observer.GetBitrate() < observer.GetMinBitrate())
            observer.SetBitrate(observer.GetMinBitrate());
    }

    // These flags live in the video manager and outlast the cycle; without this a slow verdict
    // would stay until the load fell below the restart limit.
    C_TVideoManager::m_cpu_slow = false;
    C_TVideoManager::m_cpu_very_slow = false;

    // Halfway back towards the configuration; the sums are halved as unsigned 32-bit.
    auto moveHalfway = [](C_TNetworkObserver& observer, unsigned int min, unsigned int max, unsigned int mid) {
        const unsigned int currentMin = observer.GetMinBitrate();
        const unsigned int currentMax = observer.GetMaxBitrate();
        const unsigned int current = observer.GetBitrate();
        // For a configured maximum of 37500 and a current one of 20000 the new maximum is 57500 >>
        // 1 = 28750.
        observer.SetMinBitrate((min + currentMin) >> 1);
        observer.SetMaxBitrate((max + currentMax) >> 1);
        observer.SetBitrate((mid + current) >> 1);
    };
    const unsigned int videoMin = static_cast<unsigned int>(m_min_video_kbps) * KbpsToBytes;
    // The ceiling comes from the HD range here, while the floor stays that of the webcam.
    const unsigned int videoMax = static_cast<unsigned int>(m_max_videoHD_kbps) * KbpsToBytes;
    moveHalfway(m_observers[Video], videoMin, videoMax, (videoMin + videoMax) / 2);
    moveHalfway(m_observers[Audio], static_cast<unsigned int>(m_min_audio_kbps) * KbpsToBytes,
                static_cast<unsigned int>(m_max_audio_kbps) * KbpsToBytes,
                static_cast<unsigned int>((m_min_audio_kbps + m_max_audio_kbps) / 2) * KbpsToBytes);
    moveHalfway(m_observers[File], static_cast<unsigned int>(m_min_file_kbps) * KbpsToBytes,
                static_cast<unsigned int>(m_max_file_kbps) * KbpsToBytes,
                static_cast<unsigned int>((m_min_file_kbps + m_max_file_kbps) / 2) * KbpsToBytes);

    ResetRegulationState();
    m_video_share_webcam = 1.0f;
    m_video_share_other = 0.0f;
}

// The observers go first, so that the rates are decided on refreshed figures. They are refreshed
// even while no table is started, when UpdateRates returns early.
void C_TBandwitdthManager::Update()
{
    for (C_TNetworkObserver& observer : m_observers)
        observer.Update();
    UpdateRates();
}

// Bounds check shared by the forwarders below. The pointer leads into m_observers, so it is valid
// only as long as the manager; callers must not delete it.
C_TNetworkObserver* C_TBandwitdthManager::GetObserver(int source)
{
    if (source < 0 || source >= SourceCount)
        return nullptr;
    return &m_observers[source];
}

// Forwarders: an unknown source is ignored, getters answer a neutral value.
#define CORVALE_FORWARD_SET(name, type)                                                                                \
    void C_TBandwitdthManager::name(int source, type value)                                                            \
    {                                                                                                                  \
        if (C_TNetworkObserver* observer = GetObserver(source))                                                        \
            observer->name(value);                                                                                     \
    }
// The target argument lets the public name differ from the observer's: GetLossUpAverage reads
// GetAverageLossUp. The fallback is chosen per getter, and the round trip uses -1 so that an
// unknown source differs from a measured 0.
#define CORVALE_FORWARD_GET(name, type, fallback, target)                                                              \
    type C_TBandwitdthManager::name(int source)                                                                        \
    {                                                                                                                  \
        C_TNetworkObserver* observer = GetObserver(source);                                                            \
        return observer != nullptr ? observer->target() : fallback;                                                    \
    }

CORVALE_FORWARD_SET(SetMinBitrate, unsigned int)
CORVALE_FORWARD_SET(SetMaxBitrate, unsigned int)
CORVALE_FORWARD_SET(SetBitrate, unsigned int)
CORVALE_FORWARD_SET(SetRoundTripTime, int)
CORVALE_FORWARD_SET(SetLossUp, float)
CORVALE_FORWARD_SET(SetLossDown, float)
CORVALE_FORWARD_SET(SetJitterUp, int)
CORVALE_FORWARD_SET(SetJitterDown, int)
CORVALE_FORWARD_SET(SetNackUp, int)
CORVALE_FORWARD_SET(SetNackDown, int)
CORVALE_FORWARD_GET(GetMinBitrate, unsigned int, 0u, GetMinBitrate)
CORVALE_FORWARD_GET(GetMaxBitrate, unsigned int, 0u, GetMaxBitrate)
CORVALE_FORWARD_GET(GetBitrate, unsigned int, 0u, GetBitrate)
CORVALE_FORWARD_GET(GetRoundTripTime, int, -1, GetRoundTripTime)
CORVALE_FORWARD_GET(GetLossUp, float, 0.0f, GetLossUp)
CORVALE_FORWARD_GET(GetLossDown, float, 0.0f, GetLossDown)
CORVALE_FORWARD_GET(GetLossUpAverage, float, 0.0f, GetAverageLossUp)
CORVALE_FORWARD_GET(GetLossDownAverage, float, 0.0f, GetAverageLossDown)
CORVALE_FORWARD_GET(GetJitterUp, int, 0, GetJitterUp)
CORVALE_FORWARD_GET(GetJitterDown, int, 0, GetJitterDown)
CORVALE_FORWARD_GET(GetNackUp, int, 0, GetNackUp)
CORVALE_FORWARD_GET(GetNackDown, int, 0, GetNackDown)
CORVALE_FORWARD_GET(GetPacketPerSecondUp, float, 0.0f, GetPacketPerSecondUp)
CORVALE_FORWARD_GET(GetPacketPerSecondDown, float, 0.0f, GetPacketPerSecondDown)
CORVALE_FORWARD_GET(GetBandwithCurrentUp, float, 0.0f, GetBandwithCurrentUp)
CORVALE_FORWARD_GET(GetBandwithAverrageUp, float, 0.0f, GetBandwithAverrageUp)
CORVALE_FORWARD_GET(GetBandwithMaxUp, float, 0.0f, GetBandwithMaxUp)
CORVALE_FORWARD_GET(GetAvailableBandwithUp, float, 0.0f, GetAvailableBandwithUp)
CORVALE_FORWARD_GET(GetBandwithCurrentDown, float, 0.0f, GetBandwithCurrentDown)
CORVALE_FORWARD_GET(GetBandwithAverrageDown, float, 0.0f, GetBandwithAverrageDown)
CORVALE_FORWARD_GET(GetBandwithMaxDown, float, 0.0f, GetBandwithMaxDown)

#undef CORVALE_FORWARD_SET
#undef CORVALE_FORWARD_GET

void C_TBandwitdthManager::PacketSend(int source, unsigned int size, unsigned short count, unsigned int duration)
{
    if (C_TNetworkObserver* observer = GetObserver(source))
        observer->PacketSend(size, count, duration);
}

void C_TBandwitdthManager::PacketReceive(int source, unsigned int size, unsigned short count, unsigned int duration)
{
    if (C_TNetworkObserver* observer = GetObserver(source))
        observer->PacketReceive(size, count, duration);
}

unsigned int C_TBandwitdthManager::GetSizeSent(int /*source*/) const
{
    return 0;
}

unsigned int C_TBandwitdthManager::GetSizeReceive(int /*source*/) const
{
    return 0;
}

// Adds one observer getter, passed as a member pointer, over every entry of m_observers. Ping and
// Http count here too, unlike in the means below, which stop at Contact.
template <typename F>
float C_TBandwitdthManager::Sum(F getter)
{
    float sum = 0.0f;
    for (C_TNetworkObserver& observer : m_observers)
        sum += (observer.*getter)();
    return sum;
}

float C_TBandwitdthManager::GetTotalBandwithCurrentUp()
{
    return Sum(&C_TNetworkObserver::GetTotalBandwithCurrentUp);
}

float C_TBandwitdthManager::GetTotalBandwithAverrageUp()
{
    return Sum(&C_TNetworkObserver::GetTotalBandwithAverrageUp);
}

float C_TBandwitdthManager::GetTotalBandwithMaxUp()
{
    return Sum(&C_TNetworkObserver::GetTotalBandwithMaxUp);
}

float C_TBandwitdthManager::GetTotalBandwithCurrentDown()
{
    return Sum(&C_TNetworkObserver::GetTotalBandwithCurrentDown);
}

float C_TBandwitdthManager::GetTotalBandwithAverrageDown()
{
    return Sum(&C_TNetworkObserver::GetTotalBandwithAverrageDown);
}

float C_TBandwitdthManager::GetTotalBandwithMaxDown()
{
    return Sum(&C_TNetworkObserver::GetTotalBandwithMaxDown);
}

unsigned int C_TBandwitdthManager::GetTotalSizeSent()
{
    float sum = 0.0f;
    for (C_TNetworkObserver& observer : m_observers)
        sum += static_cast<float>(observer.GetTotalSizeSent());
    return static_cast<unsigned int>(sum);
}

unsigned int C_TBandwitdthManager::GetTotalSizeReceive()
{
    float sum = 0.0f;
    for (C_TNetworkObserver& observer : m_observers)
        sum += static_cast<float>(observer.GetTotalSizeReceive());
    return static_cast<unsigned int>(sum);
}

// Added as unsigned integers, so the total wraps at 2^32 instead of being rounded.
unsigned int C_TBandwitdthManager::GetSizeSent()
{
    unsigned int sum = 0;
    for (C_TNetworkObserver& observer : m_observers)
        sum += observer.GetSizeSent();
    return sum;
}

unsigned int C_TBandwitdthManager::GetSizeReceive()
{
    unsigned int sum = 0;
    for (C_TNetworkObserver& observer : m_observers)
        sum += observer.GetSizeReceive();
    return sum;
}

// Plain average over the five sources from Logical to Contact; the divisor must follow if that
// span changes. One link at 1000 ms among four at 50 ms gives 1200 / 5 = 240, so a single bad link
// is strongly diluted.
float C_TBandwitdthManager::GetMeanRTT()
{
    float sum = 0.0f;
    for (int source = Logical; source <= Contact; ++source)
        sum += static_cast<float>(m_observers[source].GetRoundTripTime());
    return sum / 5.0f;
}

float C_TBandwitdthManager::GetMeanLossUp()
{
    float sum = 0.0f;
    for (int source = Logical; source <= Contact; ++source)
        sum += m_observers[source].GetLossUp();
    return sum * 0.5f;
}

float C_TBandwitdthManager::GetMeanLossDown()
{
    float sum = 0.0f;
    for (int source = Logical; source <= Contact; ++source)
        sum += m_observers[source].GetLossDown();
    return sum * 0.5f;
}

// Counts 64 bytes of overhead per segment against 52 for UDP: a 3000 byte payload comes to 3192
// here and 3156 there.
unsigned int C_TBandwitdthManager::GetTCPSize(unsigned int n)
{
    return WireSize(n, 64);
}

unsigned int C_TBandwitdthManager::GetUDPSize(unsigned int n)
{
    return WireSize(n, 52);
}

// Logical and application servers share one source, and an unlisted type is counted as Http. Ping
// is never returned.
C_TBandwitdthManager::e_TNetworkSource C_TBandwitdthManager::ServerTypeToNetworkSource(int type)
{
    switch (type) {
    case SERVER_LOGICAL:
    case SERVER_APPLICATION: return Logical;
    case SERVER_AUDIO: return Audio;
    case SERVER_VIDEO: return Video;
    case SERVER_FILE: return File;
    case SERVER_CONTACT: return Contact;
    default: return Http;
    }
}

// --- Regulation cycle ---------------------------------------------------------

namespace {

// Six significant digits, switching to exponent notation for large values: 1234567 is written as
// 1.23457e+06.
QString G6(double value)
{
    return QString::number(value, 'g', 6);
}

// Adds up a per-source figure over sources 0 to 4 as floats.
template <typename F>
float SumFirstFive(C_TBandwitdthManager& manager, F getter)
{
    float sum = 0.0f;
    for (int source = C_TBandwitdthManager::Logical; source <= C_TBandwitdthManager::Contact; ++source)
        sum += static_cast<float>((manager.*getter)(source));
    return sum;
}

} // namespace

// Called as often as Update is, and limits itself by time. Two delays run from the same
// m_lastCycleMs: a held microphone is released after 501 ms, while the next full cycle waits for
// 2501 ms.
void C_TBandwitdthManager::UpdateRates()
{
    I_TCore* core = I_TCore::getInstance();
    if (core == nullptr || !core->IsTableStarted())
        return;

    const unsigned long long now = C_TDatetime::currentTimestamp();
    // The hold ends on the person's latest choice, parked under its own key
    // meanwhile: it becomes the microphone setting again, which applies it.
    if (m_micro_paused && now - m_lastCycleMs >= 501 && core->GetConf(MicroSavedKey) != 0) {
        // Cleared before SetConf, so that code reacting to the setting already sees the hold as
        // over. If the saved choice was off, this branch is not entered and the flag stays set.
        m_micro_paused = false;
        core->SetConf(I_TCore::MICRO_ENABLE, 1, false);
    }
    if (now - m_lastCycleMs < 2501)
        return;
    // Stamped before the work, so a hold started by UpdateMediaRates in this cycle is measured
    // from here.
    m_lastCycleMs = now;

    UpdateNetworkState();
    // The first cycle only publishes the state; rates and processor load are left alone until the
    // next one.
    if (m_first_cycle) {
        m_first_cycle = false;
        return;
    }
    UpdateMediaRates();
    UpdateFileRates();
    UpdateMachineResources();
}

// Hands the meeting's figures to the core's network state. Runs in each cycle, including the first
// and those where media regulation is bypassed.
void C_TBandwitdthManager::UpdateNetworkState()
{
    I_TCore* core = I_TCore::getInstance();
    C_TNetworkState* state = core != nullptr ? core->NetworkState() : nullptr;
    if (state == nullptr)
        return;
    state->SetLastMeetingRtt(GetMeanRTT());
    const float lossUp = SumFirstFive(*this, &C_TBandwitdthManager::GetLossUp);
    const float lossDown = SumFirstFive(*this, &C_TBandwitdthManager::GetLossDown);
    state->SetLastMeetingLoss((lossUp * 0.5f + lossDown * 0.5f) * 0.5f);
    state->SetLastMeetingBWDown(GetTotalBandwithCurrentDown());
    state->SetLastMeetingBWUp(GetTotalBandwithCurrentUp());

    // The mean above smooths and dilutes: one link answering seconds late,
    // or not at all, is what the person lives with.
    const unsigned long long now = C_TDatetime::currentTimestamp();
    int worst = 0;
    unsigned long long silence = 0;
    for (int source = Logical; source <= Contact; ++source) {
        const C_TNetworkObserver& observer = m_observers[source];
        const unsigned long long answered = observer.GetLastAnswerTime();
        // Zero marks a source that has not answered yet. Counting it would make the silence as
        // long as the timestamp itself.
        if (answered == 0)
            continue;
        worst = std::max(worst, observer.GetLastAnsweredRoundTrip());
        // Guards the unsigned subtraction: an answer stamped later than now would otherwise wrap
        // to a huge silence.
        if (now > answered)
            silence = std::max(silence, now - answered);
    }
    // Both values are 0 when no source has answered so far.
    state->SetCurrentRoundTrip(worst, silence);
}

// One step of media regulation: rate the cycle from 0 to 5, lower or possibly raise the bitrates,
// then decide whether the webcams are cut or come back.
void C_TBandwitdthManager::UpdateMediaRates()
{
    // Placed before the bypass test, so statistics are written even when nothing is regulated.
    if (m_log_stats)
        LogStats();
    if (m_bypass_regulation)
        return;

    // The sum of two sources, so the limits below apply to both together: 6 for audio and 5 for
    // video make 11 and count as bad.
    const float loss = GetLossUp(Audio) + GetLossUp(Video);
    const float rtt = GetMeanRTT();

    int badness = 0;
    // Up to 10, loss counts only while it grows: a steady 5 is accepted, but 5 followed by 6 is
    // not.
    if (loss > 10.0f || (loss > 1.0f && loss > m_lastLossUp)) {
        // Grows with the length of the bad series: 1 for the first bad cycle, 2 for the second, 3
        // from the third on.
        badness = !m_previousCycleBad ? 1 : (!m_cycleBeforeBad ? 2 : 3);
        LOG1(QStringLiteral("== BITRATE == Loss increase "));
    }
    // A rising round trip only worsens a series that loss started.
    if (rtt > static_cast<float>(m_lastMeanRtt + 25) && m_previousCycleBad) {
        // Adds 1 in the second cycle of a series and 2 later, so the worst total is 3 + 2 = 5.
        badness += m_cycleBeforeBad ? 2 : 1;
        LOG1(QStringLiteral("== BITRATE == RTT increase "));
    }
    // The history moves on only after both tests have read it, older flag first; swapping the two
    // lines would lose the cycle before last.
    m_cycleBeforeBad = m_previousCycleBad;
    m_previousCycleBad = badness > 0;
    m_lastLossUp = loss;
    m_lastMeanRtt = static_cast<int>(rtt);

    if (badness > 0) {
        m_goodCycles = 0;
        DecreaseRates(badness);
    } else {
        // Without the connectedUsers hook this is false and the rates never rise.
        const bool twoUsers =
            I_TServersManager::getInstance() != nullptr && m_hooks.connectedUsers && m_hooks.connectedUsers() >= 2;
        // A cycle counts as good only if audio and video together really send more than their
        // minimums; an idle line proves nothing about its capacity. Quiet cycles leave the counter
        // as it is, and only a bad cycle or an attempt to increase sets it back.
        if (twoUsers
            && GetBandwithAverrageUp(Audio) + GetBandwithAverrageUp(Video)
                   > static_cast<float>(GetMinBitrate(Audio)) + static_cast<float>(GetMinBitrate(Video)))
            ++m_goodCycles;
        // Eleven counted cycles of about 2.5 seconds mean at least some 27 seconds between two
        // attempts.
        if (m_goodCycles >= 11) {
            // Lifted to the present average first, so that IncreaseRates never compares with less
            // than what is already getting through.
            m_highestTotalUp = std::max(m_highestTotalUp, GetTotalBandwithAverrageUp());
            IncreaseRates();
        }
    }

    if (m_hooks.setAudioTargetBitrate)
        m_hooks.setAudioTargetBitrate(GetBitrate(Audio));

    I_TCore* core = I_TCore::getInstance();
    const bool webcamsDisabled = m_hooks.webcamsDisabled && m_hooks.webcamsDisabled();
    const int videoRtt = GetRoundTripTime(Video);
    // Any one reason is enough. The video link is tested by itself because the mean could hide it
    // behind four fast ones.
    if (rtt > static_cast<float>(m_webcam_rtt_stop) || videoRtt > m_webcam_rtt_stop || webcamsDisabled) {
        // The flag limits the cut to once per episode. Repeating it would overwrite the saved
        // microphone and webcam choices with whatever the settings hold during the cut.
        if (!m_webcam_stopped_rtt) {
            m_webcam_stopped_rtt = true;
            m_micro_paused = true;
            if (core != nullptr) {
                core->SetConf(MicroSavedKey, core->GetConf(I_TCore::MICRO_ENABLE), false);
                core->SetConf(WebcamSavedKey, core->GetConf(I_TCore::WEBCAM_ENABLE), false);
                core->StartPauseRecorder(false);
            }
            if (m_hooks.setVideoReceive)
                m_hooks.setVideoReceive(false);
            if (m_hooks.stopWebcamCapture)
                m_hooks.stopWebcamCapture();
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > webcams cut: ")
                        + (webcamsDisabled ? QStringLiteral("the room disables them") : RoundTripsText()));
            if (m_hooks.remoteLog)
                m_hooks.remoteLog(QStringLiteral("WEBCAM_SHUTDOWN"), QStringLiteral("rtt ") + G6(rtt));
            // Both streams drop to their configured minimum, from where IncreaseRates has to bring
            // them back step by step.
            SetBitrate(Audio, static_cast<unsigned int>(m_min_audio_kbps) * KbpsToBytes);
            SetBitrate(Video, static_cast<unsigned int>(m_min_video_kbps) * KbpsToBytes);
        }
        // Outside the flag test, so the window is told in each cycle for as long as the reason
        // lasts.
        if (core != nullptr)
            core->CoreCallToGUI(CORE_MSG_VIDEO_RECEIVE, 1, QString());
    }

    // With the default 1500 and 500, a mean of 1600 cuts the webcams, 700 changes nothing and 450
    // may bring them back.
    if (m_webcam_stopped_rtt && rtt < static_cast<float>(m_webcam_rtt_restart) && !webcamsDisabled) {
        if (StopWebCamShutDown())
            LOG1(CORVALE_FUNC + QStringLiteral(" > webcams back: ") + RoundTripsText());
        // From the default of 500, a count of three lowers the threshold to 490.
        ++m_restartCount;
        // The threshold eases every third restart, but never below the
        // lowest value the configuration accepts.
        if (m_restartCount % 3 == 0)
            m_webcam_rtt_restart = std::max(m_webcam_rtt_restart - 10, 25);
    }
}

// Ends the cut if the video link itself has recovered; otherwise it returns false and changes
// nothing. With video at 900 ms and four sources at 100 ms the mean is 260, under the default 500,
// yet the webcams stay off. The microphone is not handled here, since UpdateRates releases it.
bool C_TBandwitdthManager::StopWebCamShutDown()
{
    if (!(GetRoundTripTime(Video) < m_webcam_rtt_restart))
        return false;
    m_webcam_stopped_rtt = false;
    // Receiving resumes only if webcams are on display; without the visibility hook it is left
    // off.
    if (m_hooks.isWebcamsVisible && m_hooks.isWebcamsVisible() && m_hooks.setVideoReceive)
        m_hooks.setVideoReceive(true);
    I_TCore* core = I_TCore::getInstance();
    // Capture returns only for someone who had the webcam on when the cut came.
    if (core != nullptr && core->GetConf(WebcamSavedKey) != 0)
        core->SetConf(I_TCore::WEBCAM_ENABLE, 1, false);
    return true;
}

// Takes 2.5 percent off per point of badness, from a single source per call. With badness 5 the
// factor is 0.875, so 20000 becomes 17500.
void C_TBandwitdthManager::DecreaseRates(int badness)
{
    LOG1(QStringLiteral("DecreaseRates badness is %1 - (0 is Ok 5 is really bad)").arg(badness));
    const float factor = 1.0f + static_cast<float>(badness) / -40.0f;
    // Such a bad cycle also casts doubt on the learned capacity, which makes the next increase
    // harder to obtain.
    if (badness >= 4)
        m_highestTotalUp -= 1000.0f;

    // Video pays first; audio is touched only once video is down at its minimum.
    const e_TNetworkSource source = GetBitrate(Video) > GetMinBitrate(Video) ? Video : Audio;
    const unsigned int lowered = static_cast<unsigned int>(static_cast<float>(GetBitrate(source)) * factor);
    // A reduction stops at the observer's minimum, so at the floor the call sets the same value
    // again.
    const unsigned int value = std::max(GetMinBitrate(source), lowered);
    SetBitrate(source, value);
    LOG1((source == Video ? QStringLiteral("==BITRATE== Decrease Video ")
                          : QStringLiteral("==BITRATE== Decrease Audio "))
         + QString::number(value));
}

// Tries one small step up, and only if the estimated total stays within m_highestTotalUp. Audio
// has priority: until it reaches its maximum, video is not considered, even when the audio step is
// refused.
void C_TBandwitdthManager::IncreaseRates()
{
    // Reset whatever the outcome, so a refused attempt also waits for a new series of good cycles.
    m_goodCycles = 0;
    const float total = GetTotalBandwithAverrageUp();
    // A zero bitrate would make the estimate infinite: count it as one byte.
    const auto perByte = [](unsigned int bitrate) { return static_cast<float>(std::max(bitrate, 1u)); };

    if (GetBitrate(Audio) < GetMaxBitrate(Audio)) {
        // Scales the available upload by the step's share of the bitrate. With a bitrate of 5000
        // and 6000 available, the step adds 6000 * 0.2 = 1200; on a total of 20000 that makes
        // 21200.
        const float estimate = total + GetAvailableBandwithUp(Audio) * (1000.0f / perByte(GetBitrate(Audio)));
        if (estimate > m_highestTotalUp) {
            LOG1(QStringLiteral("==BITRATE== No IncreaseRates sound, already at max bandwidth available ")
                 + G6(m_highestTotalUp));
            // Lets the limit creep up, so a past maximum does not block growth for good. In the
            // example, a limit of 21000 refuses 21200 but becomes 21320, which would admit the
            // same step next time.
            m_highestTotalUp += 320.0f;
        } else {
            // A step of 1000 bytes per second is 8 kbps; the last one is cut short at the maximum.
            const unsigned int value = std::min(GetBitrate(Audio) + 1000, GetMaxBitrate(Audio));
            SetBitrate(Audio, value);
            LOG1(QStringLiteral("==BITRATE== Increase Audio ") + QString::number(value));
        }
        return;
    }
    // The same estimate for a video step of 4000 bytes per second, or 32 kbps.
    const float estimate = total + GetAvailableBandwithUp(Video) * (4000.0f / perByte(GetBitrate(Video)));
    if (estimate > m_highestTotalUp) {
        LOG1(QStringLiteral("No IncreaseRates video, already at max bandwidth available ") + G6(m_highestTotalUp));
        m_highestTotalUp += 320.0f;
    } else {
        const unsigned int value = std::min(GetBitrate(Video) + 4000, GetMaxBitrate(Video));
        SetBitrate(Video, value);
        LOG1(QStringLiteral("==BITRATE== Increase Video ") + QString::number(value));
    }
}

// Picks the file rate afresh from the round trip alone, without history. With a minimum of 3750, a
// maximum of 2097125 and the default limits, 2500 ms gives 3750, 1500 ms gives 3750 * (3 - 0.5) =
// 9375, 500 ms gives the middle, 1050437, and 50 ms the maximum. Inside the slow band the rate
// falls from three times to twice the minimum.
void C_TBandwitdthManager::UpdateFileRates()
{
    const int rtt = GetRoundTripTime(File);
    const unsigned int min = GetMinBitrate(File);
    const unsigned int max = GetMaxBitrate(File);
    unsigned int bitrate;
    // Tested first, because a round trip above the maximum is above the low limit as well and
    // would otherwise enter the sliding formula with a factor under 2.
    if (rtt > m_rtt_max)
        bitrate = min;
    else if (rtt > m_rtt_low) // so rtt_low < rtt <= rtt_max: the band is never empty
        bitrate = static_cast<unsigned int>(
            min * (3.0 - static_cast<double>(rtt - m_rtt_low) / static_cast<double>(m_rtt_max - m_rtt_low)));
    else if (rtt < m_rtt_very_good)
        bitrate = max;
    else
        bitrate = static_cast<unsigned int>(static_cast<float>(min + max) * 0.5f);
    SetBitrate(File, bitrate);
}

// Turns the load into the two flags of the video manager. With the default limits 90, 70 and 50, a
// load of 95 sets very slow, 80 sets slow, 60 changes nothing and 45 clears both. Falling from 95
// to 80 therefore keeps very slow set; only a load under the restart limit removes it.
void C_TBandwitdthManager::UpdateMachineResources()
{
    // An installed hook replaces the system reading; either way the number is taken as load, where
    // higher is worse.
    const int load = m_hooks.cpuLoad ? m_hooks.cpuLoad() : GetCpuAvalaible();
    if (m_first_cpu_sample) {
        m_first_cpu_sample = false;
        return;
    }
    if (load > m_cpu_stop) {
        C_TVideoManager::m_cpu_very_slow = true;
    } else if (load > m_cpu_slow) {
        C_TVideoManager::m_cpu_slow = true;
    } else if (load < m_cpu_restart) {
        C_TVideoManager::m_cpu_slow = false;
        C_TVideoManager::m_cpu_very_slow = false;
    }
}

// Translates a server target into a new maximum for audio or video. While regulation is bypassed
// nothing is handled here, the exclusion signals included.
void C_TBandwitdthManager::ReceiveServerLimitRate(S_TLimitBPEmiter* limit)
{
    if (limit == nullptr || m_bypass_regulation)
        return;
    // Has to run before the test below, which drops the very values, -1 and 0, that carry the
    // exclusion signals.
    SendRatesEvents(limit);

    const double target = limit->m_targetBP;
    // NaN and infinities are no target a server means.
    if (!std::isfinite(target) || target <= 0.0)
        return;
    const bool audio = limit->m_sender == 1;
    const e_TNetworkSource source = audio ? Audio : Video;
    const int minKbps = audio ? m_min_audio_kbps : m_min_video_kbps;
    const int maxKbps = audio ? m_max_audio_kbps : m_max_video_kbps;
    const float available = GetAvailableBandwithUp(source);
    // A line that cannot carry even the configured minimum gets no new ceiling. The second test
    // keeps zero and negative values out of the division.
    if (static_cast<float>(minKbps) * KbpsToBytes > available || available <= 0.0f)
        return;
    // The bitrate is scaled by the share of the available upload that the server grants. With a
    // video bitrate of 15000, a target of 8000 and 16000 available, the ratio is 0.5 and 7500 is
    // wanted.
    const float ratio = static_cast<float>(target / static_cast<double>(available));
    const float wanted = static_cast<float>(GetBitrate(source)) * ratio;
    LOG1((audio ? CORVALE_FUNC + QStringLiteral(" Server limit audio bitrate to ")
                : CORVALE_FUNC + QStringLiteral(" Server limit video bitrate to "))
         + G6(wanted) + QStringLiteral(" byte/s"));
    const float ceiling = static_cast<float>(maxKbps) * 1000.0f * 0.125f;
    // The floor is applied before the ceiling, so the configured maximum wins if they conflict. In
    // the example a minimum of 10000 lifts 7500 to 10000, well under the ceiling of 20000 for 160
    // kbps.
    const float chosen = std::min(ceiling, std::max(static_cast<float>(GetMinBitrate(source)), wanted));
    // Only the maximum is set; the current bitrate is not written here.
    SetMaxBitrate(source, static_cast<unsigned int>(chosen));
}

// Uses the target as a signal: exactly -1 excludes the stream, exactly 0 includes it again, and
// any other number is an ordinary limit that ends the method.
void C_TBandwitdthManager::SendRatesEvents(S_TLimitBPEmiter* limit)
{
    if (limit == nullptr)
        return;
    const bool audio = limit->m_sender == 1;
    bool exclude;
    if (limit->m_targetBP == -1.0)
        exclude = true;
    else if (limit->m_targetBP == 0.0)
        exclude = false;
    else
        return;
    const QString verb = exclude ? QStringLiteral("Exclude") : QStringLiteral("Include");
    LOG_MAJOR(verb + QStringLiteral(" by server for receiving ")
              + (audio ? QStringLiteral("audio") : QStringLiteral("video")));
    I_TCore* core = I_TCore::getInstance();
    if (C_TNetworkState* state = core != nullptr ? core->NetworkState() : nullptr) {
        // Stored before the message is built, since the mask below is read back from the state and
        // must cover both streams: 1 for audio, 2 for video, 3 when both are cut.
        state->SetServerExclusion(audio, exclude);
        // The window tells the person while a stream is cut off.
        core->CoreCallToGUI(CORE_MSG_SERVER_EXCLUSION,
                            (state->IsAudioExcluded() ? 1 : 0) | (state->IsVideoExcluded() ? 2 : 0), QString());
    }
    if (m_hooks.unsufficientBandwidthEvent)
        m_hooks.unsufficientBandwidthEvent(exclude, audio ? 1 : 10);
}

// --- Statistics file ----------------------------------------------------------

namespace {

// Column suffixes in the order in which LogStat writes its values; a new entry needs its value at
// the same place there.
const char* const kStatNames[] = {"_RTT, ",           "_LossUp, ",     "_LossDown, ",      "_JitterUp, ",
                                  "_JitterDown, ",    "_PacketSent, ", "_PacketReceive, ", "_BandwidthUp, ",
                                  "_BandwidthDown, ", "_MinBitrate, ", "_Bitrate, ",       "_Maxbitrate, "};

} // namespace

// Builds log text such as "mean round trip 240 ms (Logical 50, Audio 50, File 50, Video 1000,
// Contact 50)", so that the link behind a cut can be seen next to the mean.
QString C_TBandwitdthManager::RoundTripsText()
{
    QString text = QStringLiteral("mean round trip ") + G6(GetMeanRTT()) + QStringLiteral(" ms (");
    for (int source = Logical; source <= Contact; ++source)
        text += (source == Logical ? QString() : QStringLiteral(", ")) + SourceName(source) + QLatin1Char(' ')
                + QString::number(m_observers[source].GetRoundTripTime());
    return text + QStringLiteral(")");
}

QString C_TBandwitdthManager::SourceName(int source)
{
    // Indexed by source number, so the order must follow e_TNetworkSource and a new source needs a
    // name here.
    static const char* const names[] = {"Logical", "Audio", "File", "Video", "Contact", "Ping", "Http"};
    if (source < 0 || source >= SourceCount)
        return QStringLiteral("error");
    return QString::fromLatin1(names[source]);
}

// Joins the source name to each suffix, giving "Audio_RTT, Audio_LossUp, " and so on, with a
// separator after the last column too.
QString C_TBandwitdthManager::LogStatHeader(int source) const
{
    QString text;
    const QString name = SourceName(source);
    for (const char* column : kStatNames)
        text += name + QLatin1String(column);
    return text;
}

// Every source writes all twelve values so that the columns follow the header.
QString C_TBandwitdthManager::LogStat(int source)
{
    const QString sep = QStringLiteral(", ");
    QString text;
    text += QString::number(GetRoundTripTime(source)) + sep;
    text += G6(GetLossUp(source)) + sep;
    text += G6(GetLossDown(source)) + sep;
    text += QString::number(GetJitterUp(source)) + sep;
    text += QString::number(GetJitterDown(source)) + sep;
    text += QString::number(GetSizeSent()) + sep;
    text += QString::number(GetSizeReceive()) + sep;
    text += G6(GetBandwithAverrageUp(source)) + sep;
    text += G6(GetBandwithAverrageDown(source)) + sep;
    text += QString::number(GetMinBitrate(source)) + sep;
    text += QString::number(GetBitrate(source)) + sep;
    text += QString::number(GetMaxBitrate(source)) + sep;
    return text;
}

// A folder set on the manager wins over the one of the log file.
QString C_TBandwitdthManager::StatsFilePath() const
{
    QString folder = m_statsFolder;
    if (folder.isEmpty()) {
        // The cast yields null if the current log is not a file log; the folder then stays empty
        // and the name is relative to the working directory.
        if (auto* log = dynamic_cast<C_TLogFile*>(GetLogInterface()))
            folder = log->GetPath();
    }
    // An empty folder must not get a slash, or the file would end up in the root directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("stats.txt");
}

// Ten general columns, then twelve for each of the four sources. LogStats must keep the same order
// and the same source list. It does not write this header itself.
void C_TBandwitdthManager::LogStatsHeader()
{
    QString text = QStringLiteral("Session, Time, FPS,");
    text += QStringLiteral("RTT, LossUp, LossDown, PacketSend, PacketReceive, BandwidthUp, BandwidthDown, ");
    for (e_TNetworkSource source : {Logical, Audio, File, Video})
        text += LogStatHeader(source);
    WriteInFile(StatsFilePath(), text);
}

void C_TBandwitdthManager::LogStats()
{
    const QString sep = QStringLiteral(", ");
    I_TServersManager* servers = I_TServersManager::getInstance();
    QString text;
    // Without a servers manager the session is written as 0, and without the hook so is the frame
    // rate, so no column goes missing.
    text += QString::number(servers != nullptr ? servers->GetSessionID() : 0ULL) + sep;
    text += QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")) + sep;
    text += G6(m_hooks.framesPerSecond ? m_hooks.framesPerSecond() : 0.0) + sep;
    text += G6(GetMeanRTT()) + sep;
    text += G6(GetMeanLossUp()) + sep;
    text += G6(GetMeanLossDown()) + sep;
    text += QString::number(GetSizeSent()) + sep;
    text += QString::number(GetSizeReceive()) + sep;
    text += G6(GetTotalBandwithAverrageUp()) + sep;
    text += G6(GetTotalBandwithAverrageDown()) + sep;
    for (e_TNetworkSource source : {Logical, Audio, File, Video})
        text += LogStat(source);
    WriteInFile(StatsFilePath(), text);
}

void C_TBandwitdthManager::WriteInFile(const QString& path, const QString& text)
{
    // Opened and closed for each line, the closing done by the destructor, so a finished line does
    // not wait in an open file. Append mode keeps earlier sessions.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // dropped; the next line tries again
    file.write(text.toLocal8Bit());
    file.write("\n");
}
