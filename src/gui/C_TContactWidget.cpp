/*
 * Runs one clickable row. The constructor builds the menu for the row's kind, and setName() may
 * replace it with a close button, so later code tests the menu, actions and button for null.
 * BadgeRect() and MenuArrowRect() compute the right-hand geometry from the same fields, and
 * paintEvent() cuts the name to what they leave. Mouse events bypass the base class: press and
 * release are paired through m_pressed, then lead to a popup menu or a signal. Give the nick and
 * name before setStatus(), which builds the tooltip from them.
 */
#include "gui/C_TContactWidget.h"

#include "global/I_TCore.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "zek/C_ZEKUser.h"

#include "gui/ThemePicture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

// Shared by all rows and loaded by the first one constructed. It is a pointer because a QPixmap
// cannot be created before the application object exists.
QPixmap* C_TContactWidget::m_notifPixmap = nullptr;
const QString C_TContactWidget::kSupportName = QStringLiteral("support.corvale.local");
const QString C_TContactWidget::kSupportAddress = QStringLiteral("support@corvale.local");

namespace {

constexpr int kRowHeight = 37;
constexpr int kCloseSide = 22;
// Measured from the row's right edge to the button's left edge: with a 22 pixel button, 10 pixels
// stay free on its right.
constexpr int kCloseOffset = 32;
// The menu's arrow at a contact row's right end, and the room kept around it.
constexpr int kArrowSide = 12;
constexpr int kArrowMargin = 10;
// Where the style starts the icon, and the room between the name and what
// follows it.
constexpr int kTextStart = 10;
constexpr int kTextGap = 8;

const char* const kRoomChat = "Room";
const char* const kTableChat = "Table";

// Looks texts up in the "C_TContactPanel" context, not this class's name; text, context and
// disambiguation must all match the catalogue entry, or the source text is shown.
QString ContactText(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("C_TContactPanel", text, disambiguation);
}

} // namespace

C_TContactWidget::C_TContactWidget(bool isContact, QWidget* parent)
    : QAbstractButton(parent)
    , m_isContact(isContact)
{
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::ClickFocus);
    setBaseSize(36, kRowHeight);
    setIconSize(QSize(23, 23));
    setMaximumSize(QWIDGETSIZE_MAX, kRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The style sheet needs a value before the first setStatus(); m_status itself stays 0 until
    // then.
    setProperty("status", QStringLiteral("room"));
    if (m_notifPixmap == nullptr)
        m_notifPixmap = new QPixmap(ThemePicture(QStringLiteral("notif.png")));

    m_menu = new QMenu(this);
    if (m_isContact) {
        m_chatAction = m_menu->addAction(ContactText("Discuter", "chat with a contact"));
        const C_TMain* core = C_TMain::getInstance();
        // Without a core the invitation is offered. With m_externalGuest set it is never created,
        // so m_inviteAction stays null and each use of it is guarded.
        if (core == nullptr || !core->m_externalGuest)
            m_inviteAction = m_menu->addAction(ContactText("Inviter"));
        m_editAction = m_menu->addAction(ContactText("Gerer"));
    } else
        m_eraseAction = m_menu->addAction(ContactText("Effacer le chat"));
    connect(m_menu, &QMenu::triggered, this, &C_TContactWidget::MenuTriggerd);
}

C_TContactWidget::C_TContactWidget(bool isContact, const QIcon& icon, const QString& nick, QWidget* parent)
    : C_TContactWidget(isContact, parent)
{
    setIcon(icon);
    setNick(nick);
}

void C_TContactWidget::setNick(const QString& nick)
{
    m_nick = nick;
    // A nick of 32 characters is shown whole; one of 33 keeps its first 31, followed by three
    // dots. m_nick holds the full nick for the tooltip and the address display.
    setText(nick.size() <= kMaxShownNick ? nick : nick.left(kMaxShownNick - 1) + QStringLiteral("..."));
}

void C_TContactWidget::setName(const QString& name)
{
    m_name = name;
    if (m_isContact || name == QLatin1String(kRoomChat) || name == QLatin1String(kTableChat))
        return;
    // A private chat is closed, not managed.
    m_closeButton = new QToolButton(this);
    m_closeButton->setIconSize(QSize(kCloseSide, kCloseSide));
    m_closeButton->setIcon(QIcon(ThemeFile(QStringLiteral("close_qt_ui.png"))));
    // A child created after its parent is visible stays hidden until shown explicitly.
    m_closeButton->show();
    // m_name is read when the click comes, so the signal carries the name the row has at that
    // moment.
    connect(m_closeButton, &QToolButton::clicked, this, [this] { emit onClose(m_name); });
    // The menu owns its actions, so m_eraseAction dies with it and both pointers are cleared. The
    // null menu is what later keeps mouseReleaseEvent() from opening one on a private chat.
    delete m_menu;
    m_menu = nullptr;
    m_eraseAction = nullptr;
    _PlaceCloseButton();
}

void C_TContactWidget::setStatus(int status)
{
    // Codes without a case of their own, 0 and 4 among them, keep the "unknown" property and the
    // not-accepted line. Codes 5 to 7 leave the tooltip as it was.
    m_status = status;
    QString property = QStringLiteral("unknown");
    QString statusLine = QCoreApplication::translate("Contact", "TTR_Not_accepted");
    bool writeToolTip = true;
    switch (status) {
    case 1:
        property = QStringLiteral("online");
        statusLine = QCoreApplication::translate("Contact", "TTR_Online");
        break;
    case 2:
        property = QStringLiteral("offline");
        statusLine = QCoreApplication::translate("Contact", "TTR_Offline");
        break;
    case 3:
        property = QStringLiteral("busy");
        statusLine = QCoreApplication::translate("Contact", "TTR_Busy");
        break;
    case 5:
        property = QStringLiteral("room");
        writeToolTip = false;
        break;
    case 6:
        property = QStringLiteral("table");
        writeToolTip = false;
        break;
    case 7:
        property = QStringLiteral("private");
        writeToolTip = false;
        break;
    default: break;
    }
    // A request not yet accepted cannot be chatted with nor invited.
    const bool reachable = status != 4;
    if (m_inviteAction != nullptr)
        m_inviteAction->setEnabled(reachable);
    if (m_chatAction != nullptr)
        m_chatAction->setEnabled(reachable);
    setProperty("status", property);
    // A style sheet does not re-evaluate its property selectors when a property changes; removing
    // and reapplying the style makes the new colour appear.
    style()->unpolish(this);
    style()->polish(this);
    if (writeToolTip) {
        // Nick "Ana" with name "ana7" gives "Ana (ana7)" and the status on a second line. The old
        // tooltip is compared before being replaced, so an unchanged contact is not logged again.
        const QString tip = m_nick + QStringLiteral(" (") + _ShownName() + QStringLiteral(")\n") + statusLine;
        // A pending request and an offline contact wear the same hollow
        // circle: the tooltip's line is what tells them apart.
        if (m_isContact && tip != toolTip())
            if (C_TMain* core = C_TMain::getInstance())
                core->LogUI(QStringLiteral("Vorlequin > contact ") + _ShownName() + QStringLiteral(" shown as ")
                            + property + QStringLiteral(": ") + statusLine);
        setToolTip(tip);
    }
    update();
}

void C_TContactWidget::setAlternate(bool alternate)
{
    setProperty("alternate", alternate);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void C_TContactWidget::AddNotifications()
{
    ++m_unread;
    update();
}

void C_TContactWidget::RemoveNotifications()
{
    // All unread lines are dropped at once, whatever their count, and BadgeRect() is empty from
    // then on.
    m_unread = 0;
    update();
}

void C_TContactWidget::MenuTriggerd(QAction* action)
{
    // Actions the row does not have are null pointers. Without this test a null action would equal
    // one of them: on a chat row it would match m_chatAction and emit onChat.
    if (action == nullptr)
        return;
    if (action == m_chatAction)
        emit onChat(m_name);
    else if (action == m_inviteAction)
        emit onInvite(m_name);
    else if (action == m_editAction)
        emit onEdit(m_name);
    else if (action == m_eraseAction)
        emit onDelete();
}

QString C_TContactWidget::_ShownName() const
{
    // Only the display changes; signals and logs of clicks keep m_name.
    return m_name == kSupportName ? kSupportAddress : m_name;
}

QRect C_TContactWidget::BadgeRect() const
{
    if (m_unread <= 0)
        return QRect();
    // The badge is a square no taller than the row. With a 20 pixel image in a row 300 wide and 37
    // high, x is 300 - 30 = 270 and y is 18 - 10 = 8; a close button moves x to 238.
    const int side = qMin(contentsRect().height(), m_notifPixmap->height());
    int x = contentsRect().width() - 3 * side / 2;
    if (m_closeButton != nullptr)
        x -= kCloseOffset;
    return QRect(x, height() / 2 - side / 2, side, side);
}

QRect C_TContactWidget::MenuArrowRect() const
{
    // A contact row's click opens its menu, which the arrow tells.
    if (!m_isContact || m_menu == nullptr)
        return QRect();
    // In a row 300 wide the arrow starts at 300 - 10 - 12 = 278. With a badge at 270 its right
    // limit becomes 260, so it starts at 248 and the two never overlap.
    int right = width() - kArrowMargin;
    const QRect badge = BadgeRect();
    if (!badge.isEmpty())
        right = qMin(right, badge.left() - kArrowMargin);
    return QRect(right - kArrowSide, (height() - kArrowSide) / 2, kArrowSide, kArrowSide);
}

void C_TContactWidget::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    const C_TMain* core = C_TMain::getInstance();
    const bool showAddress = core != nullptr && core->GetConf(I_TCore::SHOW_CONTACT_EMAIL) != 0;
    // The address form takes the full nick, since the eliding below shortens it anyway; the plain
    // form takes the text already cut by setNick().
    option.text = showAddress ? QStringLiteral(" ") + m_nick + QStringLiteral(" (") + _ShownName() + QStringLiteral(")")
                              : QStringLiteral(" ") + text();
    option.icon = icon();
    option.iconSize = iconSize();
    option.toolButtonStyle = Qt::ToolButtonTextBesideIcon;
    option.direction = Qt::LeftToRight;
    // The button alone: with every sub-control, the style's default, it also
    // drew a menu's arrow in the middle of the row, over a long name.
    option.subControls = QStyle::SC_ToolButton;
    option.activeSubControls = QStyle::SC_None;
    // The name ends before whatever the row draws at its right end.
    const QRect arrow = MenuArrowRect();
    const QRect badge = BadgeRect();
    int textEnd = width();
    if (!arrow.isEmpty())
        textEnd = arrow.left();
    if (!badge.isEmpty())
        textEnd = qMin(textEnd, badge.left());
    if (m_closeButton != nullptr)
        textEnd = qMin(textEnd, m_closeButton->x());
    // With an arrow at 278 and a 23 pixel icon, 278 - 8 - 23 - 10 leaves 237 pixels for the name.
    // A very narrow row could give a negative value, hence the floor of 0 below.
    const int textRoom = textEnd - kTextGap - option.iconSize.width() - kTextStart;
    option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, qMax(0, textRoom));
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    _LogPlace();

    if (!arrow.isEmpty()) {
        QStyleOption arrowOption;
        arrowOption.initFrom(this);
        arrowOption.rect = arrow;
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
    }
    if (badge.isEmpty())
        return;
    painter.drawPixmap(badge, *m_notifPixmap);
    const QString count = QString::number(m_unread);
    painter.setPen(Qt::white);
    // The point is the left end of the text's baseline. Each digit moves the start 4 pixels left,
    // which keeps the number about centred: in a 20 pixel badge at 270, "5" starts at 277 and "12"
    // at 273.
    painter.drawText(
        QPoint(badge.x() + badge.width() / 2 + 1 - 4 * count.size(), height() / 2 + badge.height() / 8 + 1), count);
}

void C_TContactWidget::_LogPlace()
{
    // Where the row is painted, each time it moves in its window: a person
    // reading the log finds it there.
    const QRect place(mapTo(window(), QPoint(0, 0)), size());
    // Painting happens far more often than moving; without this test each repaint would write a
    // line.
    if (place == m_loggedPlace)
        return;
    m_loggedPlace = place;
    // The texts go to a single arg() call, which replaces all markers in one pass, so a "%3"
    // inside a name is left alone.
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > %1 row %2 painted at %3,%4 %5x%6")
                        .arg(m_isContact ? QStringLiteral("contact") : QStringLiteral("chat"), m_name,
                             QString::number(place.x()), QString::number(place.y()), QString::number(place.width()),
                             QString::number(place.height())));
}

void C_TContactWidget::mousePressEvent(QMouseEvent* event)
{
    // The base class is not called, so its own pressed state and click signal do not come into
    // play. Ignoring the event passes it on to the parent widget.
    m_pressed = true;
    event->ignore();
}

void C_TContactWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
}

void C_TContactWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both the press and the release inside this row. The flag is cleared before any
    // return, so a release outside cannot count towards a later click.
    const bool clickedHere = m_pressed && hitButton(event->pos());
    m_pressed = false;
    event->ignore();
    if (!clickedHere)
        return;
    // Emitted by hand because QAbstractButton's release handler, which would do it, is bypassed.
    emit clicked(false);
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr)
        core->LogUI(QStringLiteral("C_TContactWidget > click on contact ") + m_name);
    if (m_isContact) {
        if (m_menu == nullptr)
            return;
        // The texts are translated again at each opening, so the menu follows a change of
        // language.
        m_chatAction->setText(ContactText("Discuter", "chat with a contact"));
        if (m_inviteAction != nullptr)
            m_inviteAction->setText(ContactText("Inviter"));
        m_editAction->setText(ContactText("Gerer"));
        m_menu->popup(event->globalPos());
        return;
    }
    C_ZEKUser* me = core != nullptr && core->m_room != nullptr ? core->m_room->GetMe() : nullptr;
    // The erase menu opens just for a master of the room, on a row that still has its menu.
    // popup() returns at once, so onChat below is emitted while the menu is open.
    if (me != nullptr && me->IsMaster() && m_menu != nullptr) {
        m_eraseAction->setText(ContactText("Effacer le chat"));
        m_menu->popup(event->globalPos());
    }
    emit onChat(m_name);
}

void C_TContactWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The button is placed by hand, outside any layout, so it must follow each new width.
    _PlaceCloseButton();
}

void C_TContactWidget::_PlaceCloseButton()
{
    if (m_closeButton != nullptr)
        m_closeButton->move(width() - kCloseOffset, (height() - kCloseSide) / 2);
}
