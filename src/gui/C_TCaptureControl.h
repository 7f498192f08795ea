#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QTimer>

class C_TCaptureWindows;
class QPushButton;
class Vorlequin;

// The screen share's small control window: one button pauses the share,
// hides the frame and this window and brings the main window back. It blinks
// when the share starts; closing it saves where it stood and does the same
// as its button.
class C_TCaptureControl : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kBlinkMs = 333;
    static constexpr int kLastBlink = 11;
    static constexpr int kRestoreMs = 150;

    C_TCaptureControl(Vorlequin* mainWindow, C_TCaptureWindows* capture);
    ~C_TCaptureControl() override = default;
    C_TCaptureControl(const C_TCaptureControl&) = delete;
    C_TCaptureControl& operator=(const C_TCaptureControl&) = delete;

    // Runs one blink sequence from its first tick.
    void Start();
    virtual void retranslate();

    int GetBlinkCount() const { return m_blinkCount; }
    bool IsBlinking() const { return m_blinkTimer.isActive(); }
    QPushButton* GetPlayPauseButton() const { return m_playpause; }
    // The settings key of the saved geometry for that number of screens.
    static QString GeometryKey(int screenCount);

public slots:
    void Pause();
    void blink();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The main window comes back once the share's windows are gone.
    void RestoreMainWindow();

    QWidget* m_central = nullptr;
    QPushButton* m_playpause = nullptr;
    QPoint m_dragOrigin;
    Vorlequin* m_mainWindow = nullptr;
    C_TCaptureWindows* m_capture = nullptr;
    QTimer m_blinkTimer;
    QTimer m_restoreTimer;
    int m_blinkCount = 0;
};
