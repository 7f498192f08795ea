/*
 * Keeps a text view as high as its document, so that it never needs scroll bars. Content changes
 * and resizes both run _FitHeightToContent, which measures through heightForWidth and stores the
 * result for sizeHint. Clicks are told from text selections when the mouse is released.
 */
#include "gui/C_TChatContentBrowser.h"

#include <QTextDocumentFragment>

C_TChatContentBrowser::C_TChatContentBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    connect(document(), &QTextDocument::contentsChanged, this, &C_TChatContentBrowser::_FitHeightToContent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setOpenLinks(false);
    // The bubble or the entry behind paints the background: the text lies on it.
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
}

void C_TChatContentBrowser::_FitHeightToContent()
{
    const QRect viewportRect = viewport()->rect();
    const int width = viewportRect.right() - viewportRect.left() + 1;
    document()->setTextWidth(width);
    m_fittedHeight = heightForWidth(width);
    setFixedHeight(m_fittedHeight);
}

// Lays the document out at the given width, reads its height and puts the old width back, so a
// mere query leaves the layout as it was. A height of 40 with a document margin of 4 and no
// contents margins gives 44.
int C_TChatContentBrowser::heightForWidth(int width) const
{
    QTextDocument* const doc = document();
    const qreal oldWidth = doc->textWidth();
    doc->setTextWidth(width);
    const int textHeight = qRound(doc->size().height());
    doc->setTextWidth(oldWidth);
    const QMargins margins = contentsMargins();
    return static_cast<int>(doc->documentMargin() + textHeight + margins.top() + margins.bottom());
}

QSize C_TChatContentBrowser::sizeHint() const
{
    return QSize(QAbstractScrollArea::sizeHint().width(), m_fittedHeight);
}

void C_TChatContentBrowser::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so the selection tested next is the one this release leaves
    // behind.
    QTextBrowser::mouseReleaseEvent(event);
    if (textCursor().selection().isEmpty())
        emit clicked();
}

void C_TChatContentBrowser::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    _FitHeightToContent();
}

C_TChatContentBrowser* NewEntryContentBrowser()
{
    // It has no parent yet: adding it to the layout of an entry gives it one.
    auto* browser = new C_TChatContentBrowser(nullptr);
    browser->setAttribute(Qt::WA_TranslucentBackground);
    browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    browser->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    browser->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return browser;
}
