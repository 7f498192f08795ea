/*
 * Loads a theme picture by a dynamic property, then paints it centred with the unfinished share
 * dimmed.
 */
#include "gui/C_TBackgroundFrame.h"

#include "gui/ThemePicture.h"

#include <QPainter>
#include <QVariant>

C_TBackgroundFrame::C_TBackgroundFrame(QWidget* parent)
    : QFrame(parent)
{
    RefreshStyle();
}

void C_TBackgroundFrame::RefreshStyle()
{
    const QString name = property("background_res").toString();
    if (name.isEmpty())
        return;
    m_picture = ThemePicture(name);
}

void C_TBackgroundFrame::setProgress(int progress)
{
    m_progress = progress;
    update();
}

void C_TBackgroundFrame::paintEvent(QPaintEvent* /*event*/)
{
    // No property can be set yet when the constructor runs, so painting retries the load until a
    // picture is there.
    if (m_picture.isNull())
        RefreshStyle();
    const int w = width();
    const int h = height();
    QPainter painter(this);
    if (!m_picture.isNull()) {
        const QPixmap scaled = m_picture.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        painter.drawPixmap((w - scaled.width()) / 2, (h - scaled.height()) / 2, scaled);
    }
    if (m_progress >= 0 && m_progress < 100) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        // With w = 200 and progress 25, columns 50 to 199 are dimmed to 160/255 of their
        // brightness.
        const int left = w * m_progress / 100;
        painter.fillRect(QRect(QPoint(left, 0), QPoint(w - 1, h - 1)), QColor(160, 160, 160));
    }
}
