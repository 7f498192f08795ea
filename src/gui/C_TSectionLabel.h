#pragma once

#include <QLabel>
#include <QPixmap>

// A section title with a small icon, vertically centred, either at the
// label's left edge or just before its text.
class C_TSectionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit C_TSectionLabel(QWidget* parent = nullptr);
    C_TSectionLabel(const QPixmap& icon, const QString& text, QWidget* parent = nullptr);

    void setIcon(const QPixmap& icon, bool leftEdge);
    // Where the icon goes for the label's current text, size and alignment.
    QPoint IconPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_icon;
    bool m_leftEdge = true;
};
