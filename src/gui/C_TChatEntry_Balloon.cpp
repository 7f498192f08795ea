/*
 * Shows a bubble with its tail on the left and, when enabled, a header row with icon and name
 * above it. The longer constructors delegate to the first, whose _Build creates the labels and
 * layouts, and only then call the setters that use them. Mouse releases on the entry and clicks on
 * the bubble's text both lead to _OpenUserMenu.
 */
#include "gui/C_TChatEntry_Balloon.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "zek/C_ZEKUser.h"

#include "gui/C_TMenuUserRoom.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Side in pixels of the square that the header icon is fitted into.
constexpr int kIconSide = 32;

} // namespace

C_TChatEntry_Balloon::C_TChatEntry_Balloon(const QString& content, unsigned long long user, QWidget* parent,
                                           Qt::WindowFlags flags)
    : C_TChatEntry_BalloonBase(content, user, parent, flags)
{
    _Build();
}

C_TChatEntry_Balloon::C_TChatEntry_Balloon(const QString& content, unsigned long long user, const QPixmap& icon,
                                           const QString& userName, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Balloon(content, user, parent, flags)
{
    SetUser(userName);
    SetIcon(icon);
    SetHeaderEnabled(true);
}

C_TChatEntry_Balloon::C_TChatEntry_Balloon(const QString& content, unsigned long long user, const QDateTime& date,
                                           C_TDateWidget::Format format, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Balloon(content, user, parent, flags)
{
    SetDate(date);
    SetDateFormat(format);
}

C_TChatEntry_Balloon::C_TChatEntry_Balloon(const QString& content, unsigned long long user, const QPixmap& icon,
                                           const QString& userName, const QDateTime& date, C_TDateWidget::Format format,
                                           QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Balloon(content, user, icon, userName, parent, flags)
{
    SetDate(date);
    SetDateFormat(format);
}

void C_TChatEntry_Balloon::mouseReleaseEvent(QMouseEvent* event)
{
    C_TChatEntry_BalloonBase::mouseReleaseEvent(event);
    _OpenUserMenu(event->globalPos());
}

void C_TChatEntry_Balloon::_OpenUserMenu(const QPoint& at)
{
    // The call is qualified because GetUser in this class returns the shown name, not the id. No
    // menu opens for id 0 or for one's own id. If the core, the room or the own user is missing,
    // the id can't be compared and the menu opens.
    const unsigned long long user = C_TChatEntry::GetUser();
    if (user == 0)
        return;
    const C_TMain* core = C_TMain::getInstance();
    C_TRoom* room = core != nullptr ? core->m_room : nullptr;
    const C_ZEKUser* me = room != nullptr ? room->GetMe() : nullptr;
    if (me != nullptr && me->GetUserId() == user)
        return;
    auto* menu = new C_TMenuUserRoom(user, this, nullptr);
    menu->InvokeMenu(at, true, true);
}

void C_TChatEntry_Balloon::_Build()
{
    // A release on the bubble's text comes as its click.
    connect(this, &C_TChatEntry_BalloonBase::clicked, this, [this] { _OpenUserMenu(QCursor::pos()); });
    m_outerLayout = new QGridLayout(this);
    m_outerLayout->setAlignment(Qt::AlignLeft);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(3);
    m_contentLayout = new QGridLayout;
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    // The base constructor has already created the bubble, so it can be placed here.
    m_contentLayout->addWidget(m_bubble);
    m_outerLayout->addLayout(m_contentLayout, 1, 0, 1, 1);
    m_bubble->SetOrigin(C_TBubbleWidget::OriginLeft);

    // Both labels start hidden and outside the layout, matching m_headerEnabled being false;
    // SetHeaderEnabled places and shows them.
    m_userLabel = new QLabel(this);
    m_userLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_userLabel->hide();
    m_iconLabel = new QLabel(this);
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconLabel->hide();
}

// Switches the header row on or off. The bubble stays in row 1 and spans two columns under icon
// and name, or one column without them. An unchanged state returns early, so nothing is placed
// twice.
void C_TChatEntry_Balloon::SetHeaderEnabled(bool enabled)
{
    if (enabled == m_headerEnabled)
        return;
    // Taking the layout out does not delete it; it has to leave its old cell before it can be
    // added again with another span.
    m_outerLayout->removeItem(m_contentLayout);
    if (enabled) {
        m_outerLayout->addWidget(m_iconLabel, 0, 0);
        m_outerLayout->addWidget(m_userLabel, 0, 1);
        m_outerLayout->addLayout(m_contentLayout, 1, 0, 1, 2);
    } else {
        m_outerLayout->removeWidget(m_iconLabel);
        m_outerLayout->removeWidget(m_userLabel);
        m_outerLayout->addLayout(m_contentLayout, 1, 0, 1, 1);
    }
    m_iconLabel->setVisible(enabled);
    m_userLabel->setVisible(enabled);
    updateGeometry();
    m_headerEnabled = enabled;
}

void C_TChatEntry_Balloon::SetUser(const QString& name)
{
    m_userLabel->setText(name);
}

QString C_TChatEntry_Balloon::GetUser() const
{
    return m_userLabel->text();
}

// Fits the icon into the square and keeps its proportions: 64x48 becomes 32x24, and a 16x16 icon
// grows to 32x32. A null icon is passed on unscaled and leaves the label without a picture.
void C_TChatEntry_Balloon::SetIcon(const QPixmap& icon)
{
    m_iconLabel->setPixmap(
        icon.isNull() ? icon : icon.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap C_TChatEntry_Balloon::GetIcon() const
{
    return m_iconLabel->pixmap(Qt::ReturnByValue);
}

void C_TChatEntry_Balloon::SetUserTextColor(const QColor& color)
{
    QPalette palette = m_userLabel->palette();
    // Setting the brush for all colour groups keeps the name's colour the same when the window is
    // inactive or the label is disabled.
    palette.setBrush(QPalette::All, m_userLabel->foregroundRole(), QBrush(color, Qt::SolidPattern));
    m_userLabel->setPalette(palette);
}

QColor C_TChatEntry_Balloon::GetUserTextColor() const
{
    return m_userLabel->palette().brush(m_userLabel->foregroundRole()).color();
}

void C_TChatEntry_Balloon::ActivateLayouts()
{
    // Goes from the inside out: the bubble's size hint is marked as changed, then the inner layout
    // is recalculated, and last the outer one that contains it.
    m_bubble->updateGeometry();
    m_contentLayout->activate();
    m_outerLayout->activate();
}
