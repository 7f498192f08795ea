#pragma once

#include <QFrame>
#include <QPixmap>

// The frame behind the waiting and loading pages: it paints the theme picture
// named by its "background_res" property over its whole area and darkens the
// part right of the progress, so the picture itself shows a join's or a
// save's progress. Progress outside 0..99 darkens nothing.
class C_TBackgroundFrame : public QFrame
{
    Q_OBJECT

public:
    explicit C_TBackgroundFrame(QWidget* parent = nullptr);

    // Reloads the picture the property names; an empty property keeps it.
    void RefreshStyle();
    void setProgress(int progress);
    int Progress() const { return m_progress; }
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    int m_progress = 100;
};
