#pragma once

#include "gui/C_TChatEntry_BalloonBase.h"

#include <QPixmap>

class QGridLayout;
class QLabel;

// Another participant's line: a bubble with its tail on the left, headed by
// the sender's icon and name in a room.
class C_TChatEntry_Balloon : public C_TChatEntry_BalloonBase
{
    Q_OBJECT

public:
    C_TChatEntry_Balloon(const QString& content, unsigned long long user, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Balloon(const QString& content, unsigned long long user, const QPixmap& icon, const QString& userName,
                         QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Balloon(const QString& content, unsigned long long user, const QDateTime& date,
                         C_TDateWidget::Format format, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Balloon(const QString& content, unsigned long long user, const QPixmap& icon, const QString& userName,
                         const QDateTime& date, C_TDateWidget::Format format, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    int GetType() const override { return TYPE_BALLOON; }

    void SetHeaderEnabled(bool enabled);
    bool GetHeaderEnabled() const { return m_headerEnabled; }
    // The shown name; the base's GetUser() gives the id.
    void SetUser(const QString& name);
    QString GetUser() const;
    void SetIcon(const QPixmap& icon);
    QPixmap GetIcon() const;
    void SetUserTextColor(const QColor& color);
    QColor GetUserTextColor() const;
    void ActivateLayouts() override;

    QLabel* GetUserLabel() const { return m_userLabel; }
    QLabel* GetIconLabel() const { return m_iconLabel; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _Build();
    // The sender's menu at the pointer, for another participant's line.
    void _OpenUserMenu(const QPoint& at);

    QLabel* m_iconLabel = nullptr;
    QLabel* m_userLabel = nullptr;
    QGridLayout* m_outerLayout = nullptr;
    QGridLayout* m_contentLayout = nullptr;
    bool m_headerEnabled = false;
};
