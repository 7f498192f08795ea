#pragma once

#include <QLabel>

// A label that reports a press at once (not at the release).
class C_TClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit C_TClickableLabel(QWidget* parent = nullptr)
        : QLabel(parent)
    {
    }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* /*event*/) override { emit clicked(); }
};
