#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QAction;
class QMenu;
class QToolButton;

// A row of the contact panel: a contact, or an open chat ("Room", "Table" or a
// private chat). Painted as a tool button with icon and name; the style sheet
// colours it by its "status" property. Shows an unread badge, a small menu
// and, on private chat rows, a close button. Clicks and menu choices become
// signals carrying the row's name; the contact panel does the work.
class C_TContactWidget : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMaxShownNick = 32;
    // The service's own support contact is shown by its address.
    static const QString kSupportName;
    static const QString kSupportAddress;

    explicit C_TContactWidget(bool isContact, QWidget* parent = nullptr);
    C_TContactWidget(bool isContact, const QIcon& icon, const QString& nick, QWidget* parent = nullptr);

    void setNick(const QString& nick);
    const QString& getNick() const { return m_nick; }
    void setName(const QString& name);
    const QString& getName() const { return m_name; }
    void setStatus(int status);
    int getStatus() const { return m_status; }
    void setAlternate(bool alternate);
    void AddNotifications();
    void RemoveNotifications();
    int GetNotificationCount() const { return m_unread; }

    QSize sizeHint() const override { return QSize(200, 42); }
    QSize minimumSizeHint() const override { return QSize(200, 42); }

    QMenu* GetMenu() const { return m_menu; }
    QAction* GetChatAction() const { return m_chatAction; }
    QAction* GetInviteAction() const { return m_inviteAction; }
    QAction* GetEditAction() const { return m_editAction; }
    QAction* GetEraseAction() const { return m_eraseAction; }
    QToolButton* GetCloseButton() const { return m_closeButton; }
    // Where the unread badge is drawn; empty without unread lines.
    QRect BadgeRect() const;
    // Where a contact row draws the arrow of its menu; empty on chat rows.
    QRect MenuArrowRect() const;

signals:
    void onChat(const QString& name);
    void onInvite(const QString& name);
    void onEdit(const QString& name);
    void onClose(const QString& name);
    void onDelete();

public slots:
    void MenuTriggerd(QAction* action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString _ShownName() const;
    void _PlaceCloseButton();
    void _LogPlace();

    static QPixmap* m_notifPixmap;

    int m_status = 0;
    QString m_name;
    QString m_nick;
    bool m_pressed = false;
    QRect m_loggedPlace;
    int m_unread = 0;
    bool m_isContact = false;
    QMenu* m_menu = nullptr;
    QAction* m_chatAction = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_inviteAction = nullptr;
    QAction* m_eraseAction = nullptr;
    QToolButton* m_closeButton = nullptr;
};
