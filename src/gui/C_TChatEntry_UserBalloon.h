#pragma once

#include "gui/C_TChatEntry_BalloonBase.h"

// The local user's own line: a bubble with its tail on the right, no header.
class C_TChatEntry_UserBalloon : public C_TChatEntry_BalloonBase
{
    Q_OBJECT

public:
    C_TChatEntry_UserBalloon(const QString& content, unsigned long long user, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_UserBalloon(const QString& content, unsigned long long user, const QDateTime& date,
                             C_TDateWidget::Format format, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());

    int GetType() const override { return TYPE_USER_BALLOON; }
};
