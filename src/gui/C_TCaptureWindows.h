#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QTimer>

class QLabel;
class QPushButton;
class QSizeGrip;
class Vorlequin;

// The screen share's frame: a frameless, translucent, stay-on-top window
// whose 5-pixel border marks the shared area (the share grabs what lies
// inside it). Playing or paused follows the projection; moving the frame
// pauses the grabs for 250 ms, resizing it reports the new area to the core,
// closing it stops the share. Its move handle, min/max button and resize grip
// show while paused, and while playing only for 1500 ms after the pointer
// moved over the frame.
class C_TCaptureWindows : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kBorder = 5;
    static constexpr int kHandle = 32;
    static constexpr int kHideHandlesMs = 1500;

    explicit C_TCaptureWindows(Vorlequin* mainWindow);
    ~C_TCaptureWindows() override = default;
    C_TCaptureWindows(const C_TCaptureWindows&) = delete;
    C_TCaptureWindows& operator=(const C_TCaptureWindows&) = delete;

    void Show() { show(); }
    void Hide() { hide(); }
    // Playing resumes the share (with a short pause while the frame settles);
    // paused holds it until resumed.
    virtual void Play(bool playing);
    bool IsPlaying() const { return m_playing; }
    // Shows the handles and restarts the timer that hides them.
    void sendVisibility();

    // The geometry min/max gives a frame at `frame` on a screen whose free
    // area is `area`, the main window lying at `mainWindow` (null rectangle:
    // on another screen): the free strip beside the main window, or the
    // whole area; a frame already there shrinks by a quarter a side.
    static QRect MinMaxTarget(const QRect& frame, const QRect& area, const QRect& mainWindow);
    // Where a drag from `origin` to `pointer` puts a window at `position`:
    // never left of or above the free area of the pointer's screen.
    static QPoint DragTarget(const QPoint& position, const QPoint& origin, const QPoint& pointer, const QRect& area);
    // The free area of the screen under the point (the primary screen's
    // when no screen holds it).
    static QRect AvailableAt(const QPoint& point);

    QLabel* GetMoveHandle() const { return m_move; }
    QPushButton* GetMinMaxButton() const { return m_minmax; }
    QSizeGrip* GetGrip() const { return m_grip; }

public slots:
    void togglePlayPause();
    void toggleVisible();
    void toggleMinMax();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ShowHandles(bool shown);
    // The window keeps only its border and shown handles: what lies inside is
    // the shared screen, and the clicks there go to it.
    void ApplyShape();

    QWidget* m_central = nullptr;
    QLabel* m_move = nullptr;
    QPushButton* m_minmax = nullptr;
    QSizeGrip* m_grip = nullptr;
    QPoint m_dragOrigin;
    Vorlequin* m_mainWindow = nullptr;
    bool m_playing = false;
    QTimer m_hideTimer;
};
