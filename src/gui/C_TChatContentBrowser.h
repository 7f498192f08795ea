#pragma once

#include <QTextBrowser>

// The read-only rich text of a chat entry or bubble: always exactly as high as
// its text at its current width, never scrolling. A click that selects no text
// is reported; links are left to the owner (anchorClicked), never opened here.
class C_TChatContentBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit C_TChatContentBrowser(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void clicked();

public slots:
    void _FitHeightToContent();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_fittedHeight = 0;
};

// A browser as every chat entry holds it: transparent, selectable, links
// clickable, words wrapped anywhere when they must.
C_TChatContentBrowser* NewEntryContentBrowser();
