#pragma once

#include "video/I_TBitmapStream.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class C_TResourceStreamImageProvider;
class I_TResourceManager;
class QScreen;
class QWidget;

// Bitmap source 1: the part of the screen inside the projector window (the
// frame the presenter places over what is to be shown) as an image stream.
//
// A timer on the GUI thread, every 20 ms, reads the projector's geometry, the
// screens and the pointer, and every k x 40 ms grabs the frame's inside (the
// window without a 6-pixel border); k follows the round-trip time of the file
// traffic. Each grab goes as an image to a worker thread of its own, which
// hands it to the image-stream provider (change detection, encoding and
// sending happen there). Each pass also tells the scripts where the pointer is
// over the shared area ("AppMouseOver").
//
// Pause state: -1 paused (also right after Start) until Pause(0); 0 running;
// n > 0 paused for about n more milliseconds, counted in grab periods. Pausing
// and stopping a share tell the room with a stop notice (dispatch 3 naming the
// stream resource) through the logical server.
//
// Start, Stop, Pause and the timer run on the GUI thread; the worker only
// reads the atomics and takes the pictures handed over under m_mutex. The
// projector window and the resource table come through the bitmap stream
// manager's hooks.
class C_TShareScreen : public QObject, public I_TBitmapStream
{
public:
    static constexpr int kBorder = 6;
    // The pointer counts as over the area this far outside it.
    static constexpr int kPointerMargin = 3;
    static constexpr int kGrabUnitMs = 40;
    static constexpr int kTickMs = 20;
    static constexpr int kInitialMultiplier = 6;
    // How long Stop waits for a picture being handed to the provider.
    static constexpr int kStopWaitMs = 200;
    // The dispatch kind of the stop notice.
    static constexpr unsigned char kStopNotice = 3;

    C_TShareScreen();
    // Stops, then ends the worker.
    ~C_TShareScreen() override;
    C_TShareScreen(const C_TShareScreen&) = delete;
    C_TShareScreen& operator=(const C_TShareScreen&) = delete;

    void SetSourceID(unsigned int id) override { m_sourceID = id; }
    void Start(unsigned int resId) override;
    void Stop() override;
    void Pause(int value) override;
    // Sharing a resource, not paused, and its timer running.
    bool IsRunning() override;
    void DisplayDialogBox() override {}
    // The projector window's size less the border on both sides; 0 without one.
    unsigned int GetWidth() override;
    unsigned int GetHeight() override;
    QRect GetCaptureRect() override { return m_captureRect; }
    int GetScaleFactor() override { return m_scaleFactor; }

    // One pass of the timer: a grab when its period is over, then the pointer
    // report. Public so that a test drives passes with its own clock.
    void Tick();

    // The grab multiplier k of a round-trip time in milliseconds: grabs are
    // k x 40 ms apart.
    static int MultiplierForRtt(int rtt);
    // The captured rectangle (inclusive edges, global screen pixels) and the
    // grabbed area of a projector window at pos on a screen whose top-left is
    // origin, of that size, at scale percent.
    static void CaptureGeometry(const QPoint& origin, const QPoint& pos, const QSize& size, int scale,
                                QRect* captureRect, QRect* grabArea);
    // Where the pointer at scaled position p is over the capture rectangle:
    // false (and (0, 0)) beyond its margin, else the offset from its top-left.
    static bool PointerOver(const QRect& captureRect, const QPoint& p, QPointF* offset);

    unsigned int GetSourceID() const { return m_sourceID; }
    unsigned int StreamResourceID() const { return m_resId; }
    int PauseState() const { return m_pause; }
    int Multiplier() const { return m_multiplier; }
    // Grabs handed to the worker since construction.
    int GrabCount() const { return m_grabs; }

private:
    // The index in the application's screen list of the screen that shows the
    // window (its centre, else the screen it overlaps most); -1 for none.
    static int ScreenIndexOf(const QWidget* window);
    void Grab();
    void ReportPointer();
    void PostPointer(bool inside, double x, double y);
    void SendStopNotice(unsigned int resId);
    void HandOver(const QImage& picture);
    void RunWorker();
    // Until the worker holds no picture (bounded).
    void WaitForWorker(int timeoutMs);

    unsigned int m_sourceID = 0;
    std::atomic<unsigned int> m_resId{0};
    std::atomic<int> m_pause{-1};
    unsigned long long m_lastGrab = 0;
    QRect m_captureRect;
    int m_scaleFactor = 100;
    int m_multiplier = kInitialMultiplier;
    // The screen examined last (its index), -1 to examine it again.
    int m_rememberedScreen = -1;
    bool m_logRect = false;
    int m_grabs = 0;
    QTimer m_timer;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QImage m_pending;
    // The last picture the worker finished with, freed on the GUI thread.
    QImage m_spent;
    unsigned int m_pendingResId = 0;
    C_TResourceStreamImageProvider* m_pendingProvider = nullptr;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_worker;
};
