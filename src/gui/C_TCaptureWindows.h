#pragma once

#include <QMainWindow>

class Vorlequin;

// The screen share's frame: a frameless, translucent, stay-on-top window
// whose 5-pixel border marks the shared area (the share grabs what lies
// inside it). Playing or paused follows the projection; moving the frame
// pauses the grabs for 250 ms, resizing it reports the new area to the core,
// closing it stops the share.
class C_TCaptureWindows : public QMainWindow
{
public:
    static constexpr int kBorder = 5;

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

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Vorlequin* m_mainWindow = nullptr;
    bool m_playing = false;
};
