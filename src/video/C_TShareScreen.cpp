/*
 * Grabs the screen area under the projector window and feeds it to the image-stream provider from
 * a second thread. The timer runs Tick, which calls Grab once per period; Grab works out the
 * rectangle, and HandOver leaves the picture in a single slot that RunWorker empties. m_mutex
 * guards that slot, the spent picture and the busy and quit flags, while m_resId and m_pause are
 * atomics read by both threads. Start leaves the share paused, so no grab happens before Pause(0).
 */
#include "video/C_TShareScreen.h"

#include "global/I_TCore.h"
#include "global/RecordIds.h"
#include "global/S_TDispatchMessage.h"
#include "network/C_TBandwitdthManager.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TInput.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "utils/GuiScale.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "video/C_TBitmapStreamManager.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

QWidget* Projector()
{
    const C_TBitmapStreamManager::S_THooks& hooks = C_TBitmapStreamManager::GetHooks();
    return hooks.projector ? hooks.projector() : nullptr;
}

I_TResourceManager* Resources()
{
    const C_TBitmapStreamManager::S_THooks& hooks = C_TBitmapStreamManager::GetHooks();
    return hooks.resources ? hooks.resources() : nullptr;
}

void LogValue(const char* text, int value)
{
    LOG1(QString::fromLatin1(text) + QString::number(value));
}

} // namespace

C_TShareScreen::C_TShareScreen()
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &C_TShareScreen::Tick);
}

C_TShareScreen::~C_TShareScreen()
{
    Stop();
    {
        // Stop above waits only for a limited time; the join below is what ensures that the worker
        // no longer uses the members. Setting m_quit under the lock keeps the worker from missing
        // the wake-up between testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

// Slower file traffic means rarer grabs: 800 ms gives 6, a grab every 240 ms, and 1200 ms gives
// 10, every 400 ms. Above 3000 ms the period is about the round trip itself: 3200 ms gives 80, and
// 80 x 40 is 3200 again.
int C_TShareScreen::MultiplierForRtt(int rtt)
{
    if (rtt <= 1000)
        return 6;
    if (rtt <= 1500)
        return 10;
    if (rtt <= 2000)
        return 20;
    if (rtt <= 2500)
        return 30;
    if (rtt <= 3000)
        return 40;
    return rtt / kGrabUnitMs;
}

// Only the position within the screen and the size are scaled, not the screen's origin. With
// origin (0, 0), position (100, 50), size 800 x 600 and scale 100, the capture rectangle runs from
// (106, 56) to (893, 643) and the grab area is 788 x 588 from (106, 56), the same pixels. Either
// output may be null.
void C_TShareScreen::CaptureGeometry(const QPoint& origin, const QPoint& pos, const QSize& size, int scale,
                                     QRect* captureRect, QRect* grabArea)
{
    const int width = scale * size.width() / 100;
    const int height = scale * size.height() / 100;
    const int left = origin.x() + scale * pos.x() / 100;
    const int top = origin.y() + pos.y() * scale / 100;
    // A QRect made from two points includes both, so the far edges lose the border plus one: 7.
    if (captureRect != nullptr)
        *captureRect = QRect(QPoint(left + kBorder, top + kBorder), QPoint(left + width - 7, top + height - 7));
    if (grabArea != nullptr)
        *grabArea = QRect(left + kBorder, top + kBorder, width - 2 * kBorder, height - 2 * kBorder);
}

bool C_TShareScreen::PointerOver(const QRect& captureRect, const QPoint& p, QPointF* offset)
{
    const QRect widened = captureRect.adjusted(-kPointerMargin, -kPointerMargin, kPointerMargin, kPointerMargin);
    // The validity test comes from the unwidened rectangle: before the first grab it is empty, and
    // widening it by the margin would make a small valid one around (0, 0). Within the margin
    // offsets can be negative: left edge 106 and pointer 104 give -2.
    const bool inside = captureRect.isValid() && widened.contains(p);
    if (offset != nullptr)
        *offset = inside ? QPointF(p.x() - captureRect.left(), p.y() - captureRect.top()) : QPointF();
    return inside;
}

int C_TShareScreen::ScreenIndexOf(const QWidget* window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect frame = window->frameGeometry();
    int best = -1;
    long long bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect geometry = screens.at(i)->geometry();
        if (geometry.contains(frame.center()))
            return i;
        const QRect common = geometry.intersected(frame);
        // Multiplied as long long, so a large overlap cannot overflow an int. The strict
        // comparison below leaves equal overlaps to the screen with the lower index.
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

void C_TShareScreen::Start(unsigned int resId)
{
    m_resId = resId;
    m_pause = -1;
    m_scaleFactor = 100;
    m_rememberedScreen = -1;
    // Zero makes the period count as over at the first Tick, given a clock that reads more than
    // one period.
    m_lastGrab = 0;
    if (resId != 0) {
        // Each grab is a full-size picture (and the X reply it is made from):
        // kept in the heap, the next grab writes pages already there.
        OsKeepLargeBlocksInHeap();
        // The thread is made once and outlives Stop, so a later Start reuses it; assigning over a
        // thread that is still joinable would terminate the program.
        if (!m_worker.joinable())
            m_worker = std::thread(&C_TShareScreen::RunWorker, this);
        m_timer.start();
    }
    LOG1(QStringLiteral("C_TShareScreen::Start thread started"));
}

void C_TShareScreen::Pause(int value)
{
    const int before = m_pause;
    // A timed pause cannot shorten an open-ended one: at -1, Pause(500) is ignored, and Pause(0)
    // is what resumes.
    if (value > 0 && before < 0)
        return;
    m_pause = value;
    // One notice per pause: the window's own pause after a script's sends none.
    if (value < 0 && before >= 0 && m_resId != 0)
        SendStopNotice(m_resId);
}

void C_TShareScreen::Stop()
{
    // The exchange takes the number and clears it in one step, so a second Stop sends no second
    // notice, and the worker drops a picture it has not yet begun to send.
    const unsigned int resId = m_resId.exchange(0);
    if (resId != 0)
        SendStopNotice(resId);
    m_timer.stop();
    QImage spent;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = QImage();
        // Swapped out here and freed when the function returns, on the calling thread and outside
        // the lock.
        spent.swap(m_spent);
    }
    PostPointer(false, 0, 0);
    WaitForWorker(kStopWaitMs);
    LOG1(QStringLiteral("C_TShareScreen::Stop thread terminated"));
}

bool C_TShareScreen::IsRunning()
{
    return m_resId != 0 && m_pause == 0 && m_timer.isActive();
}

unsigned int C_TShareScreen::GetWidth()
{
    const QWidget* projector = Projector();
    return projector != nullptr ? static_cast<unsigned int>(std::max(0, projector->width() - 2 * kBorder)) : 0;
}

unsigned int C_TShareScreen::GetHeight()
{
    const QWidget* projector = Projector();
    return projector != nullptr ? static_cast<unsigned int>(std::max(0, projector->height() - 2 * kBorder)) : 0;
}

void C_TShareScreen::Tick()
{
    if (m_resId == 0 || Resources() == nullptr)
        return;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    const unsigned long long period = static_cast<unsigned long long>(m_multiplier) * kGrabUnitMs;
    // The time is noted before the pause is looked at, so a paused share also counts in whole
    // periods. At multiplier 6 a period is 240 ms, and Pause(500) goes 500, 260, 20, 0; the pass
    // after that grabs again.
    if (now - m_lastGrab > period) {
        m_lastGrab = now;
        const int pause = m_pause;
        if (pause < 0)
            return;
        if (pause > 0) {
            m_pause = std::max(0, pause - static_cast<int>(period));
            // Forgetting the screen makes the first grab after the pause read the scale factor
            // again.
            m_rememberedScreen = -1;
            return;
        }
        Grab();
    }
    ReportPointer();
}

void C_TShareScreen::Grab()
{
    I_TResourceManager* resources = Resources();
    const unsigned int resId = m_resId;
    bool found = false;
    if (resources != nullptr) {
        // The resource is looked at only under the lock; just the yes or no is kept, not the
        // pointer.
        resources->Lock();
        const I_TResource* resource = resources->GetResource(resId);
        found = resource != nullptr && resource->GetType() == I_TResource::TImageStream;
        resources->Unlock();
    }
    // Refreshed even when this pass ends without a picture, so the next period already follows the
    // current round trip.
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        m_multiplier = MultiplierForRtt(bandwidth->GetRoundTripTime(C_TBandwitdthManager::File));
    QWidget* projector = Projector();
    const int index = projector != nullptr ? ScreenIndexOf(projector) : -1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!found || index < 0 || index >= screens.size())
        return;
    QScreen* screen = screens.at(index);
    if (index != m_rememberedScreen) {
        m_scaleFactor = GetScaleFactorForScreen(static_cast<long long>(projector->effectiveWinId()));
        LogValue("@@@@@ ShareScreen @@@@@ > Logical DPI X = ", static_cast<int>(screen->logicalDotsPerInchX()));
        LogValue("@@@@@ ShareScreen @@@@@ > Logical DPI Y = ", static_cast<int>(screen->logicalDotsPerInchY()));
        LogValue("@@@@@ ShareScreen @@@@@ > Resolution  W = ", screen->geometry().width());
        LogValue("@@@@@ ShareScreen @@@@@ > Resolution  H = ", screen->geometry().height());
        LogValue("@@@@@ ShareScreen @@@@@ > scale factor = ", m_scaleFactor);
        m_rememberedScreen = index;
        m_logRect = true;
    }
    if (!projector->isVisible())
        return;
    const QPoint origin = screen->geometry().topLeft();
    // Made relative to the screen because CaptureGeometry scales the position and then adds the
    // unscaled origin back.
    const QPoint pos = projector->mapToGlobal(QPoint(0, 0)) - origin;
    if (m_logRect) {
        m_logRect = false;
        LogValue("@@@@@ ShareScreen @@@@@ > Capture X = ", pos.x());
        LogValue("@@@@@ ShareScreen @@@@@ > Capture Y = ", pos.y());
        LogValue("@@@@@ ShareScreen @@@@@ > Capture  W = ", projector->width());
        LogValue("@@@@@ ShareScreen @@@@@ > Capture  H = ", projector->height());
    }
    QRect grabArea;
    // Stores m_captureRect as well, which ReportPointer tests the pointer against on the passes
    // between grabs.
    CaptureGeometry(origin, pos, projector->size(), m_scaleFactor, &m_captureRect, &grabArea);
    if (grabArea.width() <= 0 || grabArea.height() <= 0)
        return;
    // The root window takes the area in its own coordinates, from the screen's origin.
    const QPixmap grab = screen->grabWindow(0, grabArea.x() - origin.x(), grabArea.y() - origin.y(), grabArea.width(),
                                            grabArea.height());
    // The state is read again after the grab, so a picture is dropped if its share was paused,
    // stopped or given another resource meanwhile.
    if (grab.isNull() || m_pause != 0 || m_resId != resId)
        return;
    ++m_grabs;
    // Converted here because a QPixmap belongs to the GUI thread, while a QImage may be used on
    // the worker.
    HandOver(grab.toImage());
}

void C_TShareScreen::HandOver(const QImage& picture)
{
    I_TResourceManager* resources = Resources();
    auto* provider = resources != nullptr ? dynamic_cast<C_TResourceStreamImageProvider*>(
                         resources->GetResourceContentProvider(I_TResource::TImageStream))
                                          : nullptr;
    if (provider == nullptr)
        return;
    // Freed here, after the lock: the grab's memory goes back where the next
    // grab takes it from (freed on the worker, every grab paid fresh pages).
    QImage spent;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        spent.swap(m_spent);
        // A picture the worker has not taken yet gives way to the newer one.
        m_pending = picture;
        // The number travels with the picture, so the worker can tell whether the share has
        // changed since the grab.
        m_pendingResId = m_resId;
        m_pendingProvider = provider;
    }
    m_wake.notify_one();
}

void C_TShareScreen::RunWorker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The condition is tested under the lock, so a notify sent while the worker was busy is
        // not lost and a spurious wake-up does no harm.
        m_wake.wait(lock, [this] { return m_quit || !m_pending.isNull(); });
        if (m_quit)
            return;
        QImage picture = std::move(m_pending);
        m_pending = QImage();
        const unsigned int resId = m_pendingResId;
        C_TResourceStreamImageProvider* provider = m_pendingProvider;
        // Set before the lock is released: WaitForWorker then sees either a waiting picture or a
        // busy worker, never a gap between them.
        m_busy = true;
        // Sending can take long. Without the lock held, the GUI thread can still hand over a newer
        // picture, and Stop can give up waiting.
        lock.unlock();
        // A pause or stop since the grab: the picture stays here.
        if (m_pause == 0 && m_resId == resId && resId != 0) {
            unsigned int width = 0;
            unsigned int height = 0;
            provider->UpdateStreamFromImage(resId, picture, width, height, false);
        }
        lock.lock();
        // The GUI thread frees it at its next hand-over.
        m_spent.swap(picture);
        m_busy = false;
        m_idle.notify_all();
    }
}

// Takes m_mutex itself, so the caller must not hold it. A timeout is only logged, and the worker
// may still be sending on return.
void C_TShareScreen::WaitForWorker(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_busy; }))
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > a picture is still being sent after %1 ms").arg(timeoutMs));
}

void C_TShareScreen::ReportPointer()
{
    if (m_pause != 0) {
        PostPointer(false, 0, 0);
        return;
    }
    QWidget* projector = Projector();
    const int index = projector != nullptr ? ScreenIndexOf(projector) : -1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size())
        return;
    // Brought to the scale of m_captureRect before the two are compared: at 150 percent, (400,
    // 300) becomes (600, 450).
    const QPoint pointer = QCursor::pos(screens.at(index)) * m_scaleFactor / 100;
    QPointF offset;
    if (!PointerOver(m_captureRect, pointer, &offset)) {
        PostPointer(false, 0, 0);
        return;
    }
    PostPointer(true, offset.x(), offset.y());
    if (C_TInput* input = C_TInput::getInstance())
        input->StillActive();
}

// Without a core or an event manager the report is dropped. The coordinates are offsets from the
// capture rectangle's top-left, and callers pass zeros when the pointer is not inside.
void C_TShareScreen::PostPointer(bool inside, double x, double y)
{
    const I_TCore* core = I_TCore::getInstance();
    C_TEventManager* events = core != nullptr ? core->EventManager() : nullptr;
    if (events == nullptr)
        return;
    S_TEvent event(S_TEvent::AppMouseOver);
    event.m_bValue = inside;
    event.m_x = x;
    event.m_y = y;
    events->AddEvent(event);
}

void C_TShareScreen::SendStopNotice(unsigned int resId)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TSequencerClient* client = servers != nullptr ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
    if (client == nullptr)
        return;
    S_TDispatchMessage notice;
    notice.m_messageID = kStopNotice;
    // The number is sent as decimal text: resource 42 becomes the two characters 4 and 2.
    notice.m_buff = C_TByteArray(QByteArray::number(resId));
    client->TSendMessage(&notice);
    LOG1(CORVALE_FUNC + QStringLiteral(" > stop notice for stream %1").arg(resId));
}
