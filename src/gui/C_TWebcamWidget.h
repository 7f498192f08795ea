#pragma once

#include "media/I_TVideoRender.h"

#include <QIcon>
#include <QImage>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <atomic>

class QFrame;
class QLabel;
class QOpenGLWidget;
class QToolButton;
class Vorlequin;

// One webcam tile: a participant's decoded video or the local preview,
// scaled to fit and centred, or a still picture while no video flows.
// Frames come from decoder and capture threads through Update() and are
// parked in a triple buffer; the tile paints on the GUI thread only, at most
// once per paint interval, and never reads the slot a frame is written to.
// On the OpenGL board it paints on an OpenGL surface laid over it; on the
// software board with QPainter on itself, mapping nothing of OpenGL.
class C_TWebcamWidget : public QWidget, public I_TVideoRender
{
    Q_OBJECT

public:
    // The paint interval without a renderer rate setting, in ms.
    static constexpr int kDefaultIntervalMs = 30;
    // How long the snapshot flash lasts, in ms.
    static constexpr int kFlashMs = 300;
    // The width of the picture a snapshot puts on the board.
    static constexpr int kSnapshotWidth = 1024;
    // The sound effect of a snapshot ("snapshot.wav").
    static constexpr int kSnapshotSound = 4;

    C_TWebcamWidget(Vorlequin* mainWindow, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~C_TWebcamWidget() override;

    void Start() override;
    void Stop() override;
    // Any thread.
    void Update(const QImage& frame) override;
    void Snapshot() override;
    virtual bool IsActive() const { return m_hasFrame.load(); }
    void SetAvatar(const QImage& picture) override;

    void RefreshStyle();
    void AskToRefresh();
    // 0 hides the error overlay, 1 and 2 name the webcams' shut-down, others
    // show the overlay with the text it had.
    void NetworkError(int code, bool designated);

    void AddStopMicButton();
    void RemoveStopMicButton();

    unsigned long long GetUid() const { return m_uid; }
    void SetUid(unsigned long long uid) { m_uid = uid; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // What the tile shows and counts; tests and the panel read them.
    QRect Target() const { return m_target; }
    QSize FrameSize() const;
    bool IsStarted() const { return m_started.load(); }
    bool IsDirty() const { return m_dirty.load(); }
    int Interval() const { return m_interval; }
    int Skipped() const { return m_skipped.load(); }
    int Updates() const { return m_updates.load(); }
    int Renders() const { return m_renders; }
    bool SnapshotPending() const { return m_snapshotPending; }
    QLabel* ErrorLabel() const { return m_errorLabel; }
    QWidget* ErrorFrame() const { return m_errorFrame; }
    QToolButton* StopMicButton() const { return m_stopMicButton; }
    const QImage& Placeholder() const { return m_placeholder; }
    // The widget the picture is painted on: the OpenGL surface over the tile
    // on the OpenGL board, else the tile itself.
    QWidget* Canvas() const;
    QOpenGLWidget* Surface() const { return m_surface; }
    // The surface's paint: the tile's own paint, drawn on the surface.
    void PaintOnSurface(QPaintEvent* event);

signals:
    void Dirty();
    void Refresh();

public slots:
    void _SizeUpdate();
    void _FrameUpdate();
    void OnStopMic();
    void OnSnapshot();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void _Stop();
    void _FitVideoToSize(const QSize& size);
    void _Resized(const QSize& size);
    void _HandToBoard(const QImage& picture) const;
    void _SelectWebcam() const;

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_hasFrame{false};
    std::atomic<int> m_latest{0};
    std::atomic<int> m_reading{-1};
    std::atomic<int> m_writing{0};
    QImage m_frames[3];
    QImage m_placeholder;
    // Guards m_frameSize and the choice of the slots, so that a writer never
    // picks the slot the painter has just taken.
    mutable QMutex m_lock;
    QSize m_frameSize;
    QRect m_target;
    std::atomic<bool> m_dirty{true};
    QToolButton* m_stopMicButton = nullptr;
    QIcon m_stopMicIcon;
    unsigned long long m_uid = 0;
    std::atomic<unsigned long long> m_lastPaint{0};
    unsigned long long m_snapshotTime = 0;
    bool m_snapshotPending = false;
    int m_interval = kDefaultIntervalMs;
    std::atomic<int> m_skipped{0};
    std::atomic<int> m_updates{0};
    int m_renders = 0;
    QWidget* m_errorFrame = nullptr;
    QLabel* m_errorLabel = nullptr;
    Vorlequin* m_mainWindow = nullptr;
    // Null on the software board.
    QOpenGLWidget* m_surface = nullptr;
    bool m_paintingSurface = false;
    // A Dirty or Refresh sent from another thread waits on the GUI thread.
    std::atomic<bool> m_dirtyQueued{false};
    std::atomic<bool> m_refreshQueued{false};
};
