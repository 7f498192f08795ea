/*
 * Reminds the user, in a small window at the top of the screen, that the microphone setting is on,
 * and stores the setting again when the check box changes. The constructor builds the widgets
 * once; after that the window is only shown and hidden. Show() does nothing while the setting is
 * off; otherwise it ticks the box, places the window and starts a timer that ends in OnClose, the
 * slot the close button uses too. The setting itself lives in C_TMain, and OnRecord writes it
 * there before posting the event that announces the change.
 */
#include "gui/C_TRecord_On.h"

#include "global/ScriptEventTypes.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "zek/C_TEventManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// Integer configuration 1: the microphone is enabled.
constexpr int kMicroEnable = 1;

// The numbers after the panel picture cut it into a 32 pixel edge and a stretched middle, so its
// corners keep their shape at any window size. The microphone picture follows the box's checked
// state here, so OnRecord need not change it.
const char* const kStyle = "QWidget {\n"
                           "font-size: 16px;\n"
                           "border-image:none;\n"
                           "}\n"
                           "QWidget#centralwidget {\n"
                           "background:transparent;\n"
                           "border-image:url(:/Vorlequin/Themes/Default/Background/panel.png) 32 32 32 32 stretch "
                           "stretch;\n"
                           "border:32px transparent;\n"
                           "}\n"
                           "QToolButton {\n"
                           "background-color: white;\n"
                           "border:none;\n"
                           "padding:7px;\n"
                           "}\n"
                           "QCheckbox {\n"
                           "background:transparent;\n"
                           "margin:0px;\n"
                           "padding:0px;\n"
                           "min-width:101px;\n"
                           "min-height:101px;\n"
                           "}\n"
                           "QCheckBox::indicator:checked {\n"
                           "image:url(:/Vorlequin/Themes/Default/Buttons/mic_on.png);\n"
                           "}\n"
                           "QCheckBox::indicator:unchecked {\n"
                           "image:url(:/Vorlequin/Themes/Default/Buttons/mic_off.png);\n"
                           "}\n";

} // namespace

C_TRecord_On::C_TRecord_On(Vorlequin* mainWindow)
    : QMainWindow(nullptr)
    , m_mainWindow(mainWindow)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RecordOn"));
    resize(510, 132);
    // The window must not take the keyboard from the meeting, hence the flag that refuses focus.
    // On Windows a translucent background also needs the frameless flag.
    setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus | Qt::BypassGraphicsProxyWidget);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QString::fromLatin1(kStyle));

    centralwidget = new QWidget(this);
    // The style sheet finds the widget by this name; under another name it would lose the panel
    // picture and its border.
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    label = new QLabel(centralwidget);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(120, 20, 351, 81);
    label->setWordWrap(true);
    label_recordON = new QLabel(centralwidget);
    label_recordON->setObjectName(QStringLiteral("label_recordON"));
    label_recordON->setGeometry(50, 95, 16, 19);
    label_recordON->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_recordON->setPixmap(QPixmap(ThemeFile(QStringLiteral("recording.png"))));
    m_soundButton = new QCheckBox(centralwidget);
    m_soundButton->setObjectName(QStringLiteral("m_soundButton"));
    m_soundButton->setGeometry(34, 40, 48, 48);
    m_soundButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_soundButton->setMinimumSize(48, 48);
    m_soundButton->setBaseSize(101, 101);
    m_closeButton = new QToolButton(centralwidget);
    m_closeButton->setObjectName(QStringLiteral("m_closeButton"));
    m_closeButton->setGeometry(455, 15, 35, 34);
    m_closeButton->setText(QStringLiteral("x"));
    setCentralWidget(centralwidget);
    retranslate();

    // Connected while the box is still unticked, so the first tick made by Show() already reaches
    // OnRecord.
    connect(m_closeButton, &QToolButton::clicked, this, &C_TRecord_On::OnClose);
    connect(m_soundButton, &QCheckBox::stateChanged, this, &C_TRecord_On::OnRecord);
}

// The constructor calls this too, so the label must exist before it runs.
void C_TRecord_On::retranslate()
{
    setWindowTitle(QCoreApplication::translate("RecordOn", "$PRODUCT"));
    label->setText(QCoreApplication::translate("RecordOn", "Attention, votre micro continue d'enregistrer."));
}

void C_TRecord_On::Show()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->GetConf(kMicroEnable) == 0)
        return;
    // If the box was unticked, as it is before the first showing, this emits stateChanged and
    // OnRecord stores the setting and posts its event. If it was already ticked nothing is
    // emitted, which is why the recording label is shown separately below.
    m_soundButton->setChecked(true);
    label_recordON->show();
    const QScreen* screen = m_mainWindow != nullptr ? m_mainWindow->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    // Placed before it maps, it never shows for a moment at the screen's corner.
    move(Placement(area, width()));
    show();
    // With this window as the timer's context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(ShownMs, this, &C_TRecord_On::OnClose);
}

QPoint C_TRecord_On::Placement(const QRect& area, int width)
{
    // For an area starting at 1920,0 and 1920 wide, a 510 wide window goes to x = 1920 + 960 - 255
    // = 2625 and y = 32. Adding left and top keeps it on the right screen when there are several.
    return {area.left() + area.width() / 2 - width / 2, area.top() + TopMargin};
}

void C_TRecord_On::OnClose()
{
    // Only hides: the microphone setting and the box stay as they are.
    hide();
}

void C_TRecord_On::OnRecord(int state)
{
    const bool checked = state == Qt::Checked;
    C_TMain* core = C_TMain::getInstance();
    // Stored before the event is posted, so that a listener reading the setting finds the new
    // value.
    if (core != nullptr)
        core->SetConf(kMicroEnable, checked ? 1 : 0, true);
    label_recordON->setVisible(checked);
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(S_TEvent(S_TEvent::MediaConfChanged));
}
