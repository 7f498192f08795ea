#pragma once

#include "manager/I_TAdminGUI.h"

#include <QMainWindow>
#include <QTimer>

// The main window. It answers the core's start-up message (1) by starting the
// core 100 ms later and then driving its tick every 30 ms, and the end message
// (0) by hiding itself and ending the core. Core messages from other threads
// reach it through the event loop, in order.
class Vorlequin : public QMainWindow, public I_TAdminGUI
{
    Q_OBJECT

public:
    explicit Vorlequin(QWidget* parent = nullptr);
    ~Vorlequin() override;

    // --- I_TAdminGUI ------------------------------------------------------------
    void ReceiveCoreMessage(int id, long long value, const QString& text) override;
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override;
    void ShowVorlequinUI(bool maximised) override;
    void HideVorlequinUI() override;
    QWidget* GetParentForRenderer() override { return this; }
    QWidget* GetMainWidget() override { return this; }
    void RestartApp() override;
    void Stop() override;

    // The tick timer's period.
    static constexpr int TickMs = 30;
    // The delay between core message 1 and the core's start.
    static constexpr int StartDelayMs = 100;
    bool IsTicking() const { return m_tick.isActive(); }

protected:
    // Closing the window is a quit request: the core decides.
    void closeEvent(QCloseEvent* event) override;

private:
    void HandleCoreMessage(int id, long long value, const QString& text);
    void StartCore();
    void Tick();
    // Hides the window, pauses the script outside meetings and ends the core.
    void End();

    QTimer m_tick;
    bool m_ended = false;
};
