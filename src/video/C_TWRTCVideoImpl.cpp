/*
 * Runs one capture device and spreads its frames to the stream resource, the local views and the
 * encoder. StartCapture resolves the resource id and the size, opens the module, creates an
 * encoder, announces the stream and starts the device; StopCapture undoes this in an order that
 * silences the sending first. Frames arrive through OnIncomingCapturedFrame, while Update drives
 * the encoder's rates, the regular key frames and the restart of a stalled device. m_frameMutex
 * guards what both sides share: the current encoder, its size and the pair of views. The source
 * number should be set before capture starts, as it decides whether the webcam rules apply.
 */
#include "video/C_TWRTCVideoImpl.h"

#include "global/S_TVideoStream.h"
#include "media/C_TVideoCaptureFactory.h"
#include "media/C_TVideoFrame.h"
#include "media/I_TVideoRender.h"
#include "network/C_TBandwitdthManager.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "video/C_TVideoManager.h"
#include "video/C_TWRTCVideoEncoder.h"
#include "zek/C_ZEKUser.h"

#include <cstring>

namespace {

const C_TVideoManager::S_THooks& VideoManagerHooks()
{
    return C_TVideoManager::GetHooks();
}

C_ZEKUser* LocalUser()
{
    return VideoManagerHooks().localUser ? VideoManagerHooks().localUser() : nullptr;
}

// Null without a resource table, and also when the registered provider is of another type, since
// the dynamic_cast then fails.
C_TResourceStreamVideoProvider* VideoProvider()
{
    I_TResourceManager* resources = VideoManagerHooks().resources ? VideoManagerHooks().resources() : nullptr;
    return resources != nullptr ? dynamic_cast<C_TResourceStreamVideoProvider*>(
               resources->GetResourceContentProvider(I_TResource::TVideoStream))
                                : nullptr;
}

long long NowMs()
{
    return static_cast<long long>(C_TDatetime::currentTimestamp());
}

} // namespace

// strnlen bounds the read, so an id without a terminator within kMaxUniqueIdLength is cut there; a
// null pointer gives an empty id. The bytes are copied, so the caller's buffer need not outlive
// the call.
C_TWRTCVideoImpl::C_TWRTCVideoImpl(const char* deviceUniqueId, C_TVideoManager* manager)
    : m_deviceUniqueId(
        deviceUniqueId != nullptr ? QByteArray(
            deviceUniqueId, static_cast<int>(strnlen(deviceUniqueId, C_TVideoCaptureFactory::kMaxUniqueIdLength)))
                                  : QByteArray())
    , m_manager(manager)
{
}

C_TWRTCVideoImpl::~C_TWRTCVideoImpl()
{
    // The module holds a pointer to this object as its callback, so it has to be stopped and
    // deregistered before the members go.
    StopCapture();
}

void C_TWRTCVideoImpl::SetSourceID(unsigned int sourceId)
{
    m_sourceId = sourceId;
    // Only the webcam source has local views, so a new number can gain or lose them.
    refreshRenderer();
}

void C_TWRTCVideoImpl::StartCapture(unsigned int resourceId, int width, int height)
{
    LOG1(QStringLiteral("VIDEO > StartCapture ") + QString::number(m_sourceId) + QStringLiteral(" ")
         + GetDeviceUniqueID());
    const bool webcam = m_sourceId == C_TVideoManager::kWebcamSource;
    C_ZEKUser* me = webcam ? LocalUser() : nullptr;
    // The permission concerns the webcam alone, and without a local participant nothing is refused
    // here.
    if (me != nullptr && !me->getWebcamEnabled()) {
        LOG1(QStringLiteral("VIDEO > C_TWRTCVideoImpl::StartCapture() not allowed"));
        return;
    }
    // One missing dimension replaces both with the regulator's size; Update relies on this when it
    // restarts with 0 x 0.
    if (width == 0 || height == 0) {
        if (const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
            bandwidth->GetWebcamResolution(width, height);
    }
    if (webcam) {
        // The webcam may be started without an id and then uses the one the manager holds. If that
        // is 0 too, the call ends below, before a camera is opened.
        if (resourceId == 0 && m_manager != nullptr)
            resourceId = m_manager->GetMyWebcamResId();
        if (me != nullptr)
            me->SetWebcamID(static_cast<int>(resourceId));
    }
    if (resourceId == 0) {
        LOG_ERROR(QStringLiteral("VIDEO > C_TWRTCVideoImpl::StartCapture() resID 0 ! Webcam will not be share !"));
        return;
    }
    m_streamResId = resourceId;
    m_keyFrameInterval = kKeyFrameInterval;

    if (!m_module) {
        m_module = C_TVideoCaptureFactory::Create(m_deviceUniqueId.constData());
        if (!m_module) {
            LOG_ERROR(QStringLiteral("VIDEO > C_TWRTCVideoImpl::StartCapture NULL - device not available"));
            // Only the webcam reports the failure, which makes the manager try another camera at
            // its next Update.
            if (webcam && m_manager != nullptr)
                m_manager->SetDeviceFailed();
            return;
        }
        m_module->RegisterCaptureDataCallback(this);
    }
    // A running capture gets no second encoder and no second announcement.
    if (m_capturing)
        return;
    // Done before the device starts, because the first frame already goes to the provider under
    // this id.
    if (C_TResourceStreamVideoProvider* provider = VideoProvider())
        provider->RegisterStream(m_sourceId, m_streamResId);

    S_TVideoCaptureCapability wanted;
    wanted.width = width;
    wanted.height = height;
    wanted.maxFPS = kCaptureFps;
    S_TVideoCaptureCapability best;
    const std::unique_ptr<I_TVideoDeviceInfo> info = C_TVideoCaptureFactory::CreateDeviceInfo();
    if (info->GetBestMatchedCapability(m_deviceUniqueId.constData(), wanted, best) < 0) {
        // Without a matching capability the wanted size is rounded down to multiples of 16: 650 x
        // 485 becomes 640 x 480. A side below 16 becomes 0 and is refused further down.
        wanted.width -= wanted.width % 16;
        wanted.height -= wanted.height % 16;
        m_capability = wanted;
    } else {
        m_capability = best;
    }
    // A capability without width would leave the encoder's height undefined.
    if (m_capability.width <= 0 || m_capability.height <= 0) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > no usable capture size for ") + GetDeviceUniqueID());
        return;
    }

    // The encoder's width is fixed and its height follows the camera's aspect ratio: 1280 x 720
    // gives 0.5625 times kEncoderWidth, cut to a whole number. The cast to double keeps the ratio
    // from being an integer division.
    const int encoderHeight =
        static_cast<int>(m_capability.height * (static_cast<double>(kEncoderWidth) / m_capability.width));
    auto encoder = std::make_unique<C_TWRTCVideoEncoder>(m_streamResId, C_TWRTCVideoEncoder::kCodecVp8,
                                                         static_cast<int>(m_sourceId));
    encoder->Init(kEncoderWidth, encoderHeight);
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // The plain pointer is taken before the move, which empties the local owner; from then on
        // m_encoders owns the encoder.
        m_encoder = encoder.get();
        m_encoders.push_back(std::move(encoder));
        m_encoderWidth = kEncoderWidth;
        m_encoderHeight = encoderHeight;
    }
    m_reportedWidth = kEncoderWidth;
    m_reportedHeight = encoderHeight;
    // Sent before the device starts, so that the announcement goes ahead of the first video
    // packet.
    SendStreamAnnouncement(true);

    // The result is only logged. A device that starts badly and delivers nothing is caught by the
    // stall check in Update, because m_lastFrameTime is set to the start time below.
    const int result = m_module->StartCapture(m_capability);
    LOG1(QStringLiteral("VIDEO > C_TWRTCVideoImpl() StartCapture  w = ") + QString::number(kEncoderWidth)
         + QStringLiteral(", h = ") + QString::number(encoderHeight) + QStringLiteral("ret : ")
         + QString::number(result));
    S_TVideoCaptureCapability settings;
    m_module->CaptureSettings(settings);
    LOG1(QStringLiteral("VIDEO > Settings : MaxFPS:") + QString::number(settings.maxFPS) + QStringLiteral(" Width:")
         + QString::number(settings.width) + QStringLiteral(" height:") + QString::number(settings.height));
    LOG_MAJOR(QStringLiteral("Video ON"));

    m_capturing = true;
    m_lastFrameTime = NowMs();
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        first = m_first;
        second = m_second;
    }
    for (I_TVideoRender* render : {first, second})
        if (render != nullptr)
            render->Start();
}

void C_TWRTCVideoImpl::StopCapture()
{
    if (m_module) {
        LOG_MAJOR(QStringLiteral("Video OFF w= ") + QString::number(m_encoderWidth) + QStringLiteral(" h= ")
                  + QString::number(m_encoderHeight));
        // The announcement uses m_streamResId and the encoder is stopped before the module, so a
        // picture still being sent breaks off at its next packet instead of running on while the
        // device closes.
        SendStreamAnnouncement(false);
        if (m_encoder != nullptr)
            m_encoder->Stop();
        m_module->StopCapture();
        m_module->DeRegisterCaptureDataCallback();
        m_module.reset();
    }
    // Remembered before it is cleared: views and webcam id are touched only if a capture really
    // ran, so a repeated call, such as the destructor's, changes nothing there.
    const bool wasCapturing = m_capturing;
    m_capturing = false;
    // Zero tells Update that there is no frame time to judge a stall by.
    m_lastFrameTime = 0;
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        first = m_first;
        second = m_second;
        // The encoder stays among the retired ones: the capture thread may still hold it.
        m_encoder = nullptr;
    }
    if (!wasCapturing)
        return;
    for (I_TVideoRender* render : {first, second})
        if (render != nullptr)
            render->Stop();
    if (m_sourceId == C_TVideoManager::kWebcamSource)
        if (C_ZEKUser* me = LocalUser())
            me->SetWebcamID(0);
}

void C_TWRTCVideoImpl::SendStreamAnnouncement(bool start) const
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (servers == nullptr)
        return;
    // A stop record carries the resource id but leaves size and codec at their defaults.
    S_TVideoStream record;
    record.resID = m_streamResId;
    if (start) {
        record.width = static_cast<unsigned int>(m_encoderWidth);
        record.height = static_cast<unsigned int>(m_encoderHeight);
        record.codec = kAnnouncedCodec;
    }
    record.start = start;
    record.m_deliveryFilter = S_TMessage::DeliverAllButSender;
    servers->SendThroughSequencer(SERVER_VIDEO, &record);
}

// Answers -2 without an encoder and -3 when the encoder has no codec. The request only sets a
// flag, which the next picture to be encoded consumes.
int C_TWRTCVideoImpl::RequestKeyframeOnNextCapture()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    if (m_encoder == nullptr)
        return -2;
    if (!m_encoder->HasCodec())
        return -3;
    m_encoder->RequestKeyFrame();
    return 0;
}

void C_TWRTCVideoImpl::refreshRenderer()
{
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    // The hook is called before the lock is taken, so frames are not held up by it. Any other
    // source ends with two null views.
    if (m_sourceId == C_TVideoManager::kWebcamSource && VideoManagerHooks().webcamRenderers)
        VideoManagerHooks().webcamRenderers(first, second);
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_first = first;
    m_second = second;
}

void C_TWRTCVideoImpl::Update()
{
    C_TWRTCVideoEncoder* encoder = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        encoder = m_encoder;
    }
    if (encoder != nullptr)
        encoder->Update();

    // With an interval of 3 the count runs 3, 2, 1, and the third tick asks for a key frame and
    // reloads 3. A non-zero m_nextKeyFrameCount replaces the count once; a value of 1 asks in this
    // very tick.
    int count = m_keyFrameCountdown;
    if (m_nextKeyFrameCount != 0) {
        count = m_nextKeyFrameCount;
        m_nextKeyFrameCount = 0;
    }
    m_keyFrameCountdown = count - 1;
    if (count <= 1) {
        m_keyFrameCountdown = m_keyFrameInterval;
        RequestKeyframeOnNextCapture();
    }

    const long long last = m_lastFrameTime;
    // The frame time moves only with frames that are kept, so kStallRestartMs has to stay above
    // the widest spacing (1000 ms under m_cpu_very_slow), or a throttled camera would look
    // stalled. The restart creates a new encoder: its packet numbers begin at 0 again, while the
    // timestamps go on.
    if (m_capturing && last != 0 && NowMs() - last > kStallRestartMs) {
        LOG_WARNING(QStringLiteral("C_TWRTCVideoImpl::Update() Video is not capturing, restart it."));
        const unsigned int resId = m_streamResId;
        StopCapture();
        StartCapture(resId, 0, 0);
    }
}

void C_TWRTCVideoImpl::OnIncomingCapturedFrame(const C_TVideoFrame& frame)
{
    if (m_firstFramePending)
        LOG1(QStringLiteral("C_TWRTCVideoImpl::OnIncomingCapturedFrame() First frame receive ")
             + QString::number(frame.Width()) + QStringLiteral("x") + QString::number(frame.Height()));
    if (frame.Width() == 0 || frame.Height() == 0)
        return;
    m_reportedWidth = frame.Width();

    const long long now = NowMs();
    const long long since = now - m_lastFrameTime;
    // Spacing is measured from the last kept frame. With m_cpu_slow set and a frame every 40 ms,
    // those at 40 to 240 ms are dropped and the one at 280 ms is kept. If both flags are set, the
    // wider spacing decides.
    if (since < kMinFrameSpacingMs || (C_TVideoManager::m_cpu_slow && since < kSlowFrameSpacingMs)
        || (C_TVideoManager::m_cpu_very_slow && since < kVerySlowFrameSpacingMs))
        return;
    m_lastFrameTime = now;

    C_TWRTCVideoEncoder* encoder = nullptr;
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    int width = 0;
    int height = 0;
    {
        // Copied together, so that encoder and size belong to each other; the work below then runs
        // without the lock.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        encoder = m_encoder;
        first = m_first;
        second = m_second;
        width = m_encoderWidth;
        height = m_encoderHeight;
    }
    C_TResourceStreamVideoProvider* provider = VideoProvider();
    // A frame the provider does not take is not encoded either. The exchange lets the error be
    // logged once rather than for each frame.
    if (provider == nullptr || !provider->UpdateResFromFrame(m_streamResId, frame, first, second)) {
        if (m_firstFramePending.exchange(false))
            LOG_ERROR(QStringLiteral("C_TWRTCVideoImpl::OnIncomingCapturedFrame() Invalid ressource"));
        return;
    }
    if (encoder != nullptr) {
        // A frame of another size is scaled to the encoder's. The capture time is set on the
        // scaled picture explicitly, because the packet timestamps are computed from it.
        const bool sent = frame.Width() == width && frame.Height() == height
                              ? encoder->AddVideoFrame(frame)
                              : encoder->AddVideoFrame([&] {
                                    C_TVideoFrame scaled = frame.Scaled(width, height);
                                    scaled.SetCaptureTimeMs(frame.CaptureTimeMs());
                                    return scaled;
                                }());
        // A refusal after Stop is expected and stays out of the log.
        if (sent)
            ++m_encodedFrames;
        else if (!encoder->IsStopped())
            LOG_ERROR(QStringLiteral("C_TWRTCVideoImpl::OnFrame() Encoder()->AddVideoFrame error -1"));
    }
    m_firstFramePending = false;
}
