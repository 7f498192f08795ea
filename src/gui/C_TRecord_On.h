#pragma once

#include <QMainWindow>

class QCheckBox;
class QLabel;
class QToolButton;
class Vorlequin;

// The reminder that the microphone keeps recording while the main window is
// minimised during a meeting: a frameless, translucent, always-on-top window
// centred at the top of the main window's screen for five seconds, with a
// check box that switches the microphone.
class C_TRecord_On : public QMainWindow
{
    Q_OBJECT

public:
    explicit C_TRecord_On(Vorlequin* mainWindow);

    static constexpr int ShownMs = 5000;
    // Below the top of the screen's available area.
    static constexpr int TopMargin = 32;

    // Shows the reminder when the microphone is enabled (configuration 1).
    void Show();
    void retranslate();
    // Where the reminder stands on a screen's available area: centred, near the top.
    static QPoint Placement(const QRect& area, int width);

    QWidget* centralwidget = nullptr;
    QLabel* label = nullptr;
    QLabel* label_recordON = nullptr;
    QCheckBox* m_soundButton = nullptr;
    QToolButton* m_closeButton = nullptr;

public slots:
    void OnClose();
    // The check box changed: stores the microphone setting and tells the scripts.
    void OnRecord(int state);

private:
    Vorlequin* m_mainWindow = nullptr;
};
