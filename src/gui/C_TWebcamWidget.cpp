/*
 * Carries frames from Update(), which may run on a decoder thread, through three image slots to
 * paintEvent() on the GUI thread. Update() fills a slot the painter does not hold, then emits
 * Dirty if the size changed, so that _SizeUpdate() refits the target, and Refresh, so that
 * _FrameUpdate() schedules a paint. m_lock covers the choice of slots, but drawing runs without it
 * because m_reading reserves the slot. m_dirty asks for a redraw with background, and a zero
 * m_lastPaint lets the next paint past the rate limit.
 */
#include "gui/C_TWebcamWidget.h"

#include "file/C_TDropfile.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "utils/C_TDatetime.h"
#include "zek/C_TEventManager.h"

#include "gui/C_TWebcamSurface.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// One slot being read, one holding the latest frame and one free to write. Must equal the length
// of m_frames.
constexpr int kSlots = 3;
constexpr int kStopMicSize = 60;

unsigned long long Now()
{
    return C_TDatetime::currentTimestamp();
}

// Gives a null image when the theme has no such file, so callers must cope with an empty size.
QImage ThemeImage(const QString& name)
{
    const QString path = ThemeFile(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

// Copies the frame's pixels into the slot, reusing the slot's buffer when
// it has the same layout: the feeder may write its own buffer again for the
// next frame.
void CopyInto(QImage& slot, const QImage& frame)
{
    // The line length must match too, since the copy below takes the whole buffer with its padding
    // in one go.
    if (slot.size() == frame.size() && slot.format() == frame.format() && slot.bytesPerLine() == frame.bytesPerLine()
        && !frame.isNull()) {
        // bits() detaches a slot that still shares its pixels, with the placeholder after Start()
        // or with a snapshot, so those images keep their content.
        std::memcpy(slot.bits(), frame.constBits(), static_cast<size_t>(frame.sizeInBytes()));
        return;
    }
    // copy() is deep; a plain assignment would go on sharing the feeder's buffer.
    slot = frame.copy();
}

} // namespace

C_TWebcamWidget::C_TWebcamWidget(Vorlequin* mainWindow, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_mainWindow(mainWindow)
{
    if (C_TMain::openGLOK)
        m_surface = new C_TWebcamSurface(this);
    m_placeholder = ThemeImage(QStringLiteral("webcam.png"));
    // Until a frame arrives the placeholder's size drives the size hints and the fit.
    m_frameSize = m_placeholder.size();
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A rate below 1 frame a second means nothing sensible: the default
    // interval stays.
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->ConfExists(C_TMain::WEBCAM_RENDERER_FPS)) {
        const int rate = core->GetConf(C_TMain::WEBCAM_RENDERER_FPS);
        // Integer division: a rate of 30 gives 33 ms, and one above 1000 gives 0, which holds no
        // paint back.
        if (rate >= 1)
            m_interval = 1000 / rate;
    }
    // Emitted on the GUI thread these call the slots directly; from another thread Qt queues them.
    connect(this, &C_TWebcamWidget::Dirty, this, &C_TWebcamWidget::_SizeUpdate);
    connect(this, &C_TWebcamWidget::Refresh, this, &C_TWebcamWidget::_FrameUpdate);
}

// Uses _Stop() rather than Stop(), so the totals are logged but no repaint is asked of a widget
// being destroyed.
C_TWebcamWidget::~C_TWebcamWidget()
{
    _Stop();
}

void C_TWebcamWidget::Start()
{
    {
        const QMutexLocker locked(&m_lock);
        // The slots only share the placeholder's pixels here; CopyInto() separates them at the
        // first frame.
        for (QImage& slot : m_frames)
            slot = m_placeholder;
        m_started = true;
        m_hasFrame = false;
        m_latest = 0;
        m_reading = -1;
        m_writing = 0;
    }
    m_snapshotPending = false;
    m_skipped = 0;
    m_updates = 0;
    m_renders = 0;
    // Both must be set before the signals: _SizeUpdate() does nothing on a clean tile, and a
    // recent paint would hold back the new one.
    m_dirty = true;
    m_lastPaint = 0;
    emit Dirty();
    emit Refresh();
}

void C_TWebcamWidget::Stop()
{
    // Read first, because _Stop() clears the flag.
    const bool wasStarted = m_started.load();
    _Stop();
    // The last frame of a stream that ended would stay on screen until
    // something else repaints the tile: the placeholder takes its place now.
    if (wasStarted)
        emit Refresh();
}

void C_TWebcamWidget::_Stop()
{
    if (m_updates.load() != 0) {
        if (C_TMain* core = C_TMain::getInstance())
            core->LogUI(QStringLiteral("Webcam total skip frame %1 update %2 render %3")
                            .arg(m_skipped.load())
                            .arg(m_updates.load())
                            .arg(m_renders));
    }
    const QMutexLocker locked(&m_lock);
    m_started = false;
    m_hasFrame = false;
    m_reading = -1;
    m_frameSize = m_placeholder.size();
    m_dirty = true;
    m_lastPaint = 0;
}

// Stores the frame even when the tile is not started, but m_hasFrame stays false then and the
// placeholder is still what gets painted.
void C_TWebcamWidget::Update(const QImage& frame)
{
    bool sizeChanged = false;
    bool started = false;
    {
        const QMutexLocker locked(&m_lock);
        sizeChanged = frame.size() != m_frameSize;
        started = m_started.load();
        if (started) {
            // The first frame after Start() counts as a size change even if it has the
            // placeholder's size, so the background is redrawn once.
            sizeChanged = sizeChanged || !m_hasFrame.load();
            m_hasFrame = true;
        }
        int slot = m_writing.load();
        // Happens right after Start(), when latest and writing are both 0: if the painter holds
        // slot 0, the first frame goes to slot 1 instead.
        if (slot == m_reading.load()) {
            slot = (slot + 1) % kSlots;
            m_writing = slot;
            ++m_skipped;
        }
        CopyInto(m_frames[slot], frame);
        m_frameSize = frame.size();
        m_latest = slot;
        int next = (slot + 1) % kSlots;
        ++m_updates;
        // Keeps the next write off the painter's slot. With the painter on 0 and this frame in 2,
        // next would be 0, so it becomes 1 and the older frame there is given up, which counts as
        // skipped.
        if (next == m_reading.load()) {
            next = (next + 1) % kSlots;
            ++m_skipped;
        }
        m_writing = next;
        if (sizeChanged) {
            m_dirty = true;
            m_lastPaint = 0;
        }
    }
    // From a decoder thread the requests queue on the GUI thread: one of each
    // kind waits at a time, so a stalled GUI never piles them up.
    const bool foreign = QThread::currentThread() != thread();
    // Signals go out only after the lock is released: on the GUI thread Dirty runs _SizeUpdate()
    // at once, which takes the same non-recursive mutex through FrameSize().
    if (sizeChanged) {
        if (!started)
            return;
        if (!foreign || !m_dirtyQueued.exchange(true))
            emit Dirty();
    }
    if (!foreign || !m_refreshQueued.exchange(true))
        emit Refresh();
}

// Asks for no repaint; the picture appears at the next paint without video.
void C_TWebcamWidget::SetAvatar(const QImage& picture)
{
    const QMutexLocker locked(&m_lock);
    m_placeholder = picture;
}

void C_TWebcamWidget::RefreshStyle()
{
    // Loaded before taking the lock, so that a decoder thread in Update() does not wait for the
    // disk.
    const QImage picture = ThemeImage(QStringLiteral("webcam.png"));
    const QMutexLocker locked(&m_lock);
    m_placeholder = picture;
}

void C_TWebcamWidget::AskToRefresh()
{
    // On a tile that is not started this only marks the state, and the next paint from elsewhere
    // picks it up.
    m_dirty = true;
    m_lastPaint = 0;
    if (m_started.load()) {
        emit Dirty();
        emit Refresh();
    }
}

QSize C_TWebcamWidget::FrameSize() const
{
    const QMutexLocker locked(&m_lock);
    return m_frameSize;
}

QSize C_TWebcamWidget::sizeHint() const
{
    return FrameSize();
}

QSize C_TWebcamWidget::minimumSizeHint() const
{
    return FrameSize();
}

int C_TWebcamWidget::heightForWidth(int width) const
{
    const QSize size = FrameSize();
    // An empty theme picture and no frame yet: no proportion to keep.
    if (size.width() == 0)
        return 0;
    // A 640x480 frame at width 320 gives 240.
    return static_cast<int>(static_cast<float>(width) * static_cast<float>(size.height())
                            / static_cast<float>(size.width()));
}

void C_TWebcamWidget::_FitVideoToSize(const QSize& size)
{
    // A 640x360 frame in a 400x300 tile becomes 400x225, placed at x 0 and y 37, with bars above
    // and below.
    const QSize fitted = FrameSize().scaled(size, Qt::KeepAspectRatio);
    m_target = QRect((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted.width(),
                     fitted.height());
}

void C_TWebcamWidget::_SizeUpdate()
{
    // Cleared before the work, so a size change arriving meanwhile can queue another request.
    m_dirtyQueued = false;
    if (!m_dirty.load())
        return;
    _FitVideoToSize(size());
    // The size hints follow the frame size, so the layout has to ask for them again.
    updateGeometry();
    if (m_errorFrame != nullptr)
        m_errorFrame->setGeometry(0, 0, width(), height());
}

void C_TWebcamWidget::_FrameUpdate()
{
    m_refreshQueued = false;
    Canvas()->update();
}

void C_TWebcamWidget::_Resized(const QSize& size)
{
    _FitVideoToSize(size);
    m_dirty = true;
    m_lastPaint = 0;
    if (m_started.load()) {
        emit Dirty();
        emit Refresh();
    }
}

QWidget* C_TWebcamWidget::Canvas() const
{
    if (m_surface != nullptr)
        return m_surface;
    return const_cast<C_TWebcamWidget*>(this);
}

void C_TWebcamWidget::resizeEvent(QResizeEvent* event)
{
    // The surface is in no layout and must follow the tile by hand.
    if (m_surface != nullptr)
        m_surface->setGeometry(0, 0, event->size().width(), event->size().height());
    _Resized(event->size());
    QWidget::resizeEvent(event);
}

void C_TWebcamWidget::PaintOnSurface(QPaintEvent* event)
{
    // The flag lets paintEvent() past its first test; without it the surface would stay unpainted.
    m_paintingSurface = true;
    paintEvent(event);
    m_paintingSurface = false;
}

void C_TWebcamWidget::paintEvent(QPaintEvent* /*event*/)
{
    // On the OpenGL board the surface covers the tile: only its paint draws.
    if (m_surface != nullptr && !m_paintingSurface)
        return;
    const unsigned long long now = Now();
    // Drops paints that come sooner than m_interval after the last one.
    if (static_cast<unsigned int>(now - m_lastPaint.load()) < static_cast<unsigned int>(m_interval))
        return;
    m_lastPaint = Now();
    ++m_renders;
    {
        const QMutexLocker locked(&m_lock);
        // Reserves the latest slot under the lock, so Update() sees the claim before it chooses
        // where to write.
        m_reading = m_latest.load();
    }
    const bool dirty = m_dirty.load();
    QPainter painter(Canvas());
    if (dirty) {
        if (QWidget* parent = parentWidget())
            parent->update();
        // Clears the bars around the picture. Other paints touch only the target rectangle, as Qt
        // erases nothing for this widget.
        painter.fillRect(rect(), palette().brush(QPalette::Current, QPalette::Window));
    }
    // The slot being read is never written while m_reading names it.
    const bool video = m_started.load() && m_hasFrame.load();
    const QImage& picture = video ? m_frames[m_reading.load()] : m_placeholder;
    painter.drawImage(m_target, picture, QRect(0, 0, picture.width(), picture.height()));
    const unsigned long long sinceSnapshot = m_lastPaint.load() - m_snapshotTime;
    // The flash grows lighter and denser until it ends: at 150 ms the grey is 205 with alpha 127,
    // at 299 ms both are 254.
    if (sinceSnapshot >= 1 && sinceSnapshot < kFlashMs) {
        const int d = static_cast<int>(sinceSnapshot);
        const int grey = 155 + d / 3;
        painter.fillRect(m_target, QColor(grey, grey, grey, d * 255 / kFlashMs));
        // Handed over once, however many paints fall within the flash.
        if (m_snapshotPending) {
            _HandToBoard(picture);
            m_snapshotPending = false;
        }
    }
    // The painter must be finished with the slot's pixels before the slot is released below.
    painter.end();
    {
        const QMutexLocker locked(&m_lock);
        m_reading = -1;
    }
    m_dirty = false;
    if (m_renders == 1) {
        // The first paint ran with the geometry of the moment: a second one
        // follows at once with the final one.
        m_dirty = true;
        m_lastPaint = 0;
        if (m_started.load()) {
            emit Dirty();
            emit Refresh();
        }
    }
}

void C_TWebcamWidget::_HandToBoard(const QImage& picture) const
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_dropManager == nullptr || picture.isNull())
        return;
    // The height follows in proportion and small pictures are enlarged: 640x480 becomes 1024x768.
    core->m_dropManager->NewImage(picture.scaledToWidth(kSnapshotWidth, Qt::SmoothTransformation), true);
}

void C_TWebcamWidget::Snapshot()
{
    OnSnapshot();
}

void C_TWebcamWidget::OnSnapshot()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->PlaySoundEffect(kSnapshotSound);
    m_snapshotTime = Now();
    // A visible tile leaves the hand-over to a paint during the flash, so the board gets the
    // picture on screen, even the placeholder. A hidden tile is not painted and hands over its
    // latest frame here, if it has one.
    if (isVisible()) {
        m_snapshotPending = true;
        return;
    }
    if (!m_started.load() || !m_hasFrame.load())
        return;
    QImage latest;
    {
        const QMutexLocker locked(&m_lock);
        // Shares the pixels under the lock; a later write to the slot detaches, so scaling can run
        // unlocked.
        latest = m_frames[m_latest.load()];
    }
    _HandToBoard(latest);
}

void C_TWebcamWidget::NetworkError(int code, bool /*designated*/)
{
    // Built at the first call, whatever the code, and then kept and reused.
    if (m_errorFrame == nullptr) {
        auto* frame = new QFrame(this);
        frame->setStyleSheet(QStringLiteral("QFrame{background:transparent;}"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(12);
        m_errorLabel = new QLabel(frame);
        m_errorLabel->setWordWrap(true);
        m_errorLabel->setTextFormat(Qt::PlainText);
        m_errorLabel->setStyleSheet(QStringLiteral("color:red"));
        layout->addWidget(m_errorLabel);
        frame->setGeometry(0, 0, width(), height());
        m_errorFrame = frame;
    }
    if (code == 0) {
        m_errorFrame->hide();
        return;
    }
    if (code == 1)
        m_errorLabel->setText(QCoreApplication::translate(
            "C_TWebcamWidget", "Mauvaise connexion réseau, coupure automatique des webcams"));
    else if (code == 2)
        m_errorLabel->setText(QCoreApplication::translate(
            "C_TWebcamWidget", "Manque de resources graphiques, coupure automatique des webcams"));
    m_errorFrame->setGeometry(0, 0, width(), height());
    m_errorFrame->show();
    // Brings the overlay above the tile's other children, the OpenGL surface included.
    m_errorFrame->raise();
}

void C_TWebcamWidget::AddStopMicButton()
{
    if (m_stopMicButton != nullptr)
        return;
    m_stopMicIcon = QIcon(ThemeFile(QStringLiteral("give_mic_d.png")));
    m_stopMicButton = new QToolButton(this);
    m_stopMicButton->setFixedSize(kStopMicSize, kStopMicSize);
    m_stopMicButton->setIcon(m_stopMicIcon);
    m_stopMicButton->setIconSize(QSize(kStopMicSize, kStopMicSize));
    m_stopMicButton->setToolTip(QCoreApplication::translate("C_TWebcamPanel", "Reprendre le micro"));
    connect(m_stopMicButton, &QToolButton::clicked, this, &C_TWebcamWidget::OnStopMic);
    AskToRefresh();
}

void C_TWebcamWidget::RemoveStopMicButton()
{
    if (m_stopMicButton == nullptr)
        return;
    m_stopMicButton->disconnect();
    // Deferred deletion keeps the button alive if it is removed from within its own click;
    // clearing the pointer lets a new one be added at once.
    m_stopMicButton->deleteLater();
    m_stopMicButton = nullptr;
    AskToRefresh();
}

void C_TWebcamWidget::OnStopMic()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr)
        core->m_room->GiveMediaFollow(0);
}

void C_TWebcamWidget::_SelectWebcam() const
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    // The click is posted as an event carrying the tile's uid; what it selects is decided by
    // whoever handles the event.
    S_TEvent event(S_TEvent::WebcamClicked);
    event.m_ID64 = m_uid;
    core->m_eventManager->AddEvent(event);
}

void C_TWebcamWidget::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    _SelectWebcam();
}

void C_TWebcamWidget::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    // Qt sends a double-click between two releases, so this event comes on top of those from
    // mouseReleaseEvent().
    if (m_uid != 0)
        _SelectWebcam();
}
