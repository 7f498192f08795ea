#pragma once

#include <QObject>

// Delete on the watched widget is reported and still reaches it; Return or
// Enter (plain or on the keypad) is reported and kept from it.
class T_KeyPressFilter : public QObject
{
    Q_OBJECT

public:
    explicit T_KeyPressFilter(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void deletePressed();
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
