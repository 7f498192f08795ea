#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TVisioFrame.h"

class C_TWebcamPanel;
class QCheckBox;
class QPushButton;
class Vorlequin;

// The room's webcam frame; it lives in the right panel's webcam tab and
// holds the webcam panel in its mosaic area, the visio help (kept hidden)
// and the switches of the microphone, the speakers and the webcam, which
// show the core's settings.
class C_TVisioFrame : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TVisioFrame(QWidget* parent, I_TAdminGUI* mainWindow);

    // The help's pictures from the theme.
    void RefreshStyle();
    // Sets the frame's and the help's texts again from the installed
    // translators; the help shows the room's key.
    void retranslate();
    void hideInfoHelp();
    void visioInDedock() { ui.webcamButtonFrame->show(); }
    void visioInRightPanel();

    C_TWebcamPanel* GetWebcamPanel() const { return m_webcamPanel; }

    // The frame always ends in mosaic mode; a focus request is taken back to it.
    void mosaicSelected();
    void focusSelected();
    bool IsMosaic() const { return m_mosaic; }
    // Read by the main window and the webcam panel; only mosaicSelected clears it.
    bool m_selectivePreference = false;

    // The three switches shown as the settings hold them, without signals.
    void LoadConfMediaStatus();
    void StopWebcam();
    // How long the refused webcam switch stays checked, in ms.
    static constexpr int kWebcamRefusalMs = 50;

    Ui::VisioFrame ui;
    QCheckBox* m_checkBoxRecord = nullptr;
    QCheckBox* m_checkBoxSound = nullptr;
    QCheckBox* m_checkBoxWebcam = nullptr;
    QCheckBox* m_settingsButton = nullptr;
    QPushButton* m_mosaicButton = nullptr;
    QPushButton* m_selectiveButton = nullptr;

public slots:
    void recordCheckedChanged(int state);
    void soundCheckedChanged(int state);
    void webcamCheckedChanged(int state);
    void settingsClicked(int state);
    void refreshInfoHelp();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _SetToolTips();
    void _Switched(int setting, int state);

    C_TWebcamPanel* m_webcamPanel = nullptr;
    Vorlequin* m_mainWindow = nullptr;
    int m_lastMessageId = 0;
    bool m_mosaic = true;
    bool m_focusRequest = false;
};
