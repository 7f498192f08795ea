#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <utility>

class C_TRightPanel;
class QFrame;
class Vorlequin;

// The separate media window: the contact list, the chat, the webcams and the
// participants list leave the main window into one column each of it and go
// back. It stays hidden until a first part comes out, opens on the screen
// without the main window when there are several, and keeps the size the
// user gave it once it was saved.
class C_TDedockedPanel : public QMainWindow
{
    Q_OBJECT

public:
    // The window's form; its widgets belong to the window.
    struct S_TForm
    {
        QWidget* centralwidget = nullptr;
        QFrame* windowFrame = nullptr;
        QFrame* contactFooterWidget = nullptr;
        QFrame* contactWidgetFrame = nullptr;
        QFrame* footerContact = nullptr;
        QFrame* splitFrame = nullptr;
        QFrame* chatFooterWidget = nullptr;
        QFrame* chatWidgetFrame = nullptr;
        QFrame* footerChat = nullptr;
        QFrame* webcamWidgetFrame = nullptr;
        QFrame* participantFooterWidget = nullptr;
        QFrame* participantWidgetFrame = nullptr;
        QFrame* footerParticipant = nullptr;
    };

    // Always a top-level window: the parent is not used.
    C_TDedockedPanel(Vorlequin* mainWindow, C_TRightPanel* rightPanel, QWidget* parent = nullptr);

    // The minimum size, and the size until the user's was saved, for the
    // number of parts out.
    void resizeWindow();
    // Places and shows the window; fullScreen: over the whole other screen.
    void ShowDedock(bool fullScreen);
    void HideDedock();

    // Whether the webcams are out in the window.
    bool HoldsWebcams() const;
    // Without the webcams, the least and the most width of the columns out
    // (the window's frame included); none with the webcams or no column.
    std::optional<std::pair<int, int>> ColumnWidths() const;
    // The size the window takes with that many screens and parts out; none
    // when the count changes nothing.
    static std::optional<QSize> SizeFor(int screens, int dedocked, bool webcamInside);
    // Where the window opens with several screens: 30 pixels below the
    // top-left corner of the first other screen than the main window's.
    static QPoint DedockPoint(const QList<QRect>& screens, int mainScreen);
    // The window's title for a room: the brand alone outside a meeting.
    static QString TitleFor(bool inMeeting, const QString& code, bool locked);
    // A saved place lies on a present screen when its centre does.
    static bool OnPresentScreen(const QRect& place, const QList<QRect>& screens);

    S_TForm ui;
    int m_nbDedocked = 0;
    bool m_stateSaved = false;
    bool m_webcamInside = true;
    bool m_fullScreen = false;

    // The store the window's place is kept in.
    static constexpr char kSettingsOrganisation[] = "corvale";
    static constexpr char kSettingsApplication[] = "VorlequinGUI";
    static constexpr int kSaveDelayMs = 1000;

public slots:
    void updateRoom();
    void saveStateDedocked();
    void restoreStateDedocked() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The screens' rectangles in screen order, and the index of the main
    // window's screen among them.
    virtual QList<QRect> ScreenGeometries() const;
    virtual int MainWindowScreen() const;

private:
    void _BuildForm();
    // The saved place when it is sound and on one of the screens given.
    bool _RestoreSavedPlace(const QList<QRect>& screens);

    Vorlequin* m_mainWindow = nullptr;
    C_TRightPanel* m_rightPanelMW = nullptr;
};
