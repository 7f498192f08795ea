#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class C_TVideoManager;

// The choice of the camera that feeds one video source of the video
// manager. The instance of source 10 (the webcam) sits in the settings and
// applies each choice at once, and picks the first camera by itself once
// when the webcam has none stored; the others apply on OK. GUI thread.
class C_TVideoConfDialog : public QDialog
{
    Q_OBJECT

public:
    C_TVideoConfDialog(int source, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

    // Rebuilds the camera list; applies nothing but the single first pick.
    void InitVideoDevices();
    // The list no longer matches the cameras present.
    bool NeedInitVideoDevices() const;
    int Source() const { return m_source; }
    QComboBox* SourceCombo() const { return m_sourceCombo; }
    // The picture at the left of the camera list.
    void setupIcons(const QPixmap& picture);
    QPixmap SourcePicture() const;
    // The texts again, in the language installed now.
    void retranslateUi();

public slots:
    void validateConf();
    void changeSource();
    // The running camera's own settings, when it has some.
    void parameterClicked();

protected:
    // The mouse wheel over the camera list scrolls the page, not the camera.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static C_TVideoManager* VideoManager();

    const int m_source;
    bool m_firstFill = true;
    QLabel* m_sourceIcon = nullptr;
    QComboBox* m_sourceCombo = nullptr;
    QPushButton* m_usbparameter = nullptr;
    // Shown while no camera is present.
    QLabel* m_noCamera = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
