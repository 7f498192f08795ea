/*
 * Lays out a participant's tile: a fixed-height header grid above a webcam widget that takes the
 * remaining room. Calls about the stream, avatar, uid and network state are passed on to the
 * webcam widget, while name, colour, marks and the microphone button are handled here in the
 * header. The uid is kept in the webcam widget alone, and the user menu can be made only once it
 * is set. Header mode, once switched on, keeps later updates from showing the colour and role
 * marks.
 */
#include "gui/C_TWebcamContainer.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"

#include "gui/C_TMenuUserRoom.h"
#include "gui/C_TWebcamWidget.h"
#include "gui/ThemePicture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kColorSize = 32;
constexpr int kPictoSize = 16;
constexpr int kContainerStopMicSize = 32;
// Header columns: 0 is the colour, 1 to 5 the role pictograms, 6 the name, 7 the menu picture, 8
// the waveform, 9 the filler and 10 the microphone button. Adding a pictogram means moving the
// name and the button too.
constexpr int kNameColumn = 6;
constexpr int kStopMicColumn = 10;

// The order must match the Pictogram enum, since SetPictogram uses the enum value as the index
// into the labels made from this table.
const char* const kPictoFiles[C_TWebcamContainer::kPictograms] = {"ico_owner.png", "ico_master.png", "ico_animator.png",
                                                                  "ico_follow.png", "ico_user_mute.png"};

QLabel* PictureLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ThemePicture(name));
    return label;
}

} // namespace

C_TWebcamContainer::C_TWebcamContainer(Vorlequin* mainWindow, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_mainWindow(mainWindow)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("WebcamConainer"));
    m_layout->addWidget(m_frame);
    m_frameLayout = new QVBoxLayout(m_frame);
    m_frameLayout->setSpacing(0);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);

    m_headerBar = new QFrame(m_frame);
    m_headerBar->setFixedHeight(kHeaderHeight);
    m_headerBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_frameLayout->addWidget(m_headerBar);
    m_webcam = new C_TWebcamWidget(mainWindow, this);
    m_webcam->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_frameLayout->addWidget(m_webcam);

    m_headerGrid = new QGridLayout(m_headerBar);
    m_headerGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerGrid->setHorizontalSpacing(8);
    m_headerGrid->setVerticalSpacing(0);
    m_headerGrid->setContentsMargins(4, 7, 3, 2);

    m_colorLabel = new QLabel(m_headerBar);
    m_colorLabel->setFixedSize(kColorSize, kColorSize);
    m_colorLabel->setAlignment(Qt::AlignCenter);
    // Stays hidden until SetColor gets a picture that is not null.
    m_colorLabel->hide();
    m_headerGrid->addWidget(m_colorLabel, 0, 0);
    for (int i = 0; i < kPictograms; ++i) {
        m_pictos[i] = PictureLabel(m_headerBar, QString::fromLatin1(kPictoFiles[i]));
        m_pictos[i]->setFixedSize(kPictoSize, kPictoSize);
        m_pictos[i]->setAlignment(Qt::AlignCenter);
        m_pictos[i]->hide();
        m_headerGrid->addWidget(m_pictos[i], 0, i + 1);
    }
    m_nameLabel = new QLabel(m_headerBar);
    // Participants choose their names: shown as typed, never as markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet(
        QStringLiteral("QLabel{color:white;background:transparent;font-size:18px;max-height:27px}"));
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_headerGrid->addWidget(m_nameLabel, 0, kNameColumn);
    m_headerGrid->addWidget(PictureLabel(m_headerBar, QStringLiteral("button_context.png")), 0, kNameColumn + 1);
    // The waveform takes the extra last entry of the array, index 5, after the five role marks at
    // 0 to 4.
    m_pictos[kPictograms] = PictureLabel(m_headerBar, QStringLiteral("wavform.png"));
    m_pictos[kPictograms]->hide();
    m_headerGrid->addWidget(m_pictos[kPictograms], 0, kNameColumn + 2);
    // The expanding empty label takes the spare width, which keeps the marks and name to the left
    // and the microphone button at the far right.
    auto* filler = new QLabel(m_headerBar);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_headerGrid->addWidget(filler, 0, kNameColumn + 3);
}

C_TWebcamContainer::~C_TWebcamContainer()
{
    // The webcam widget is a child and is deleted later by the QWidget destructor, so it is still
    // alive here and can be stopped.
    m_webcam->Stop();
}

void C_TWebcamContainer::Start()
{
    m_webcam->Start();
}

void C_TWebcamContainer::Stop()
{
    m_webcam->Stop();
}

bool C_TWebcamContainer::IsActive() const
{
    return m_webcam->IsActive();
}

void C_TWebcamContainer::Snapshot()
{
    m_webcam->Snapshot();
}

void C_TWebcamContainer::SetAvatar(const QImage& picture)
{
    m_webcam->SetAvatar(picture);
}

unsigned long long C_TWebcamContainer::GetUid() const
{
    return m_webcam->GetUid();
}

void C_TWebcamContainer::SetUid(unsigned long long uid)
{
    m_webcam->SetUid(uid);
}

void C_TWebcamContainer::AskToRefresh()
{
    m_webcam->AskToRefresh();
}

void C_TWebcamContainer::RefreshStyle()
{
    m_webcam->RefreshStyle();
}

void C_TWebcamContainer::NetworkError(int code, bool designated)
{
    m_webcam->NetworkError(code, designated);
}

void C_TWebcamContainer::SetName(const QString& name)
{
    m_nameLabel->setText(name);
}

void C_TWebcamContainer::SetNameVisible(bool visible)
{
    m_nameLabel->setVisible(visible);
}

// A null picture removes the colour mark. Any other is scaled to 32 pixels wide, the height
// following in proportion: 64 by 48 becomes 32 by 24.
void C_TWebcamContainer::SetColor(const QPixmap& picture)
{
    if (picture.isNull()) {
        m_colorLabel->hide();
        return;
    }
    m_colorLabel->setPixmap(picture.scaledToWidth(kColorSize, Qt::SmoothTransformation));
    // In header mode the picture is still stored, but a hidden label is not brought back.
    if (m_colorLabel->isHidden() && !m_header)
        m_colorLabel->show();
}

void C_TWebcamContainer::SetPictogram(int index, bool on)
{
    // Index 5 is refused here although the array has it: the waveform is switched through
    // SetSpeaking.
    if (index < 0 || index >= kPictograms)
        return;
    m_pictos[index]->setVisible(on && !m_header);
}

void C_TWebcamContainer::SetSpeaking(bool speaking)
{
    m_pictos[kPictograms]->setVisible(speaking);
    // Removing and reapplying the style makes its rules for this container be evaluated again.
    style()->unpolish(this);
    style()->polish(this);
}

// There is no way back from header mode. It also tightens the grid and hides the name, which
// SetNameVisible can still show again.
void C_TWebcamContainer::SetHeaderWebcam()
{
    m_header = true;
    m_headerGrid->setContentsMargins(0, 0, 0, 0);
    m_headerGrid->setSpacing(2);
    m_nameLabel->hide();
}

void C_TWebcamContainer::SetSizePictoContainerPolicy(Qt::Alignment alignment, int left, int top, int right, int bottom)
{
    m_headerGrid->setAlignment(alignment);
    m_headerGrid->setSpacing(5);
    m_headerGrid->setContentsMargins(left, top, right, bottom);
}

// Needs SetUid first: with uid 0 no menu is made and releases on the header do nothing. A second
// call keeps the first menu.
void C_TWebcamContainer::AddUserManagementMenu()
{
    const unsigned long long uid = GetUid();
    if (uid == 0 || m_menu != nullptr)
        return;
    m_menu = new C_TMenuUserRoom(uid, this, m_mainWindow);
}

void C_TWebcamContainer::AddStopMicButton()
{
    // Repeated calls are harmless, which matters because the panel goes over its tiles whenever
    // the speaker changes.
    if (m_stopMicButton != nullptr)
        return;
    m_stopMicIcon = QIcon(ThemeFile(QStringLiteral("give_mic_d.png")));
    m_stopMicButton = new QToolButton(m_headerBar);
    m_stopMicButton->setFixedSize(kContainerStopMicSize, kContainerStopMicSize);
    m_stopMicButton->setIcon(m_stopMicIcon);
    m_stopMicButton->setIconSize(QSize(kContainerStopMicSize, kContainerStopMicSize));
    // The text is looked up in the panel's translation context, not in one of this class.
    m_stopMicButton->setToolTip(QCoreApplication::translate("C_TWebcamPanel", "Reprendre le micro"));
    m_headerGrid->addWidget(m_stopMicButton, 0, kStopMicColumn, Qt::AlignLeft);
    connect(m_stopMicButton, &QToolButton::clicked, this, &C_TWebcamContainer::OnClose);
    m_webcam->AskToRefresh();
}

void C_TWebcamContainer::RemoveStopMicButton()
{
    if (m_stopMicButton == nullptr)
        return;
    m_stopMicButton->disconnect();
    // The button stays alive until control returns to the event loop, which is needed when the
    // removal is reached from its own click. The pointer is cleared at once so that a new button
    // can be added.
    m_stopMicButton->deleteLater();
    m_stopMicButton = nullptr;
    m_webcam->AskToRefresh();
}

void C_TWebcamContainer::OnClose()
{
    // The click passes 0, meaning nobody, as the participant who is given the microphone. The
    // button is not removed here; that is up to RemoveStopMicButton.
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr)
        core->m_room->GiveMediaFollow(0);
}

// Labels in the header do not handle mouse releases, so Qt passes these on to the container with
// the position mapped to it. The limit is inclusive: y of 42 opens the menu, 43 does not.
void C_TWebcamContainer::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_menu == nullptr || qRound(event->localPos().y()) > kHeaderHeight)
        return;
    m_menu->InvokeMenu(event->globalPos(), false, false);
}
