/*
 * Declares the tile widget that the webcam panel creates for a slot. The panel sets the uid and
 * the header contents, starts the stream and hands the view from Webcam() to the core, while the
 * tile itself deals with the user menu and the take-back button. Child widgets are kept as plain
 * pointers because Qt's parent and child tree owns them.
 */
#pragma once

#include <QIcon>
#include <QWidget>

class C_TMenuUserRoom;
class C_TWebcamWidget;
class QFrame;
class QGridLayout;
class QLabel;
class QPixmap;
class QToolButton;
class QVBoxLayout;
class Vorlequin;

// One participant's place in the webcam panel: a header line (colour, role
// pictograms, name, menu, speaking waveform, take-back button) above the
// webcam tile.
class C_TWebcamContainer : public QWidget
{
    Q_OBJECT

public:
    // The values are indices into the pictogram labels and the picture table, so they must stay
    // consecutive from 0.
    enum Pictogram
    {
        PictoOwner = 0,
        PictoMaster = 1,
        PictoAnimator = 2,
        PictoFollow = 3,
        PictoMuted = 4,
    };
    // Counts the role marks alone; the waveform is not part of it.
    static constexpr int kPictograms = 5;
    // The header line's height: releases down to it open the user menu.
    static constexpr int kHeaderHeight = 42;

    C_TWebcamContainer(Vorlequin* mainWindow, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~C_TWebcamContainer() override;

    virtual void Start();
    virtual void Stop();
    virtual bool IsActive() const;
    virtual void Snapshot();
    virtual void SetAvatar(const QImage& picture);

    unsigned long long GetUid() const;
    void SetUid(unsigned long long uid);
    void AskToRefresh();
    void RefreshStyle();
    void NetworkError(int code, bool designated);

    void SetName(const QString& name);
    void SetNameVisible(bool visible);
    void SetColor(const QPixmap& picture);
    // An index outside 0 to 4 is ignored.
    void SetPictogram(int index, bool on);
    void SetSpeaking(bool speaking);
    void SetHeaderWebcam();
    void SetSizePictoContainerPolicy(Qt::Alignment alignment, int left, int top, int right, int bottom);
    // Call after SetUid with a uid other than 0; otherwise no menu is made.
    void AddUserManagementMenu();
    void AddStopMicButton();
    void RemoveStopMicButton();

    C_TWebcamWidget* Webcam() const { return m_webcam; }
    QLabel* ColorLabel() const { return m_colorLabel; }
    QLabel* NameLabel() const { return m_nameLabel; }
    // The upper bound is inclusive because index 5 is the waveform; other indices give null.
    QLabel* PictogramLabel(int index) const { return index >= 0 && index <= kPictograms ? m_pictos[index] : nullptr; }
    QToolButton* StopMicButton() const { return m_stopMicButton; }
    C_TMenuUserRoom* Menu() const { return m_menu; }

public slots:
    void OnClose();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Set once by SetHeaderWebcam and read whenever a colour or role mark might be shown.
    bool m_header = false;
    QFrame* m_frame = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QVBoxLayout* m_frameLayout = nullptr;
    QFrame* m_headerBar = nullptr;
    C_TWebcamWidget* m_webcam = nullptr;
    QGridLayout* m_headerGrid = nullptr;
    QLabel* m_colorLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_pictos[kPictograms + 1] = {};
    // Null while there is no button; adding and removing test it.
    QToolButton* m_stopMicButton = nullptr;
    QIcon m_stopMicIcon;
    // Null until AddUserManagementMenu succeeds; mouse releases are ignored until then.
    C_TMenuUserRoom* m_menu = nullptr;
    Vorlequin* m_mainWindow = nullptr;
};
