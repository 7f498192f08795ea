/*
 * Lays out tiles in a grid whose division is chosen afresh at each geometry change. setGeometry()
 * asks _OptimalDivision() for the best division; that tries each one from 1 to the number of
 * items, using the row heights and the shrink factor from _ComputeReduction(). The chosen heights
 * are then scaled and the items placed in two passes, inactive webcam containers last. The placing
 * order is remembered, so the containers are asked to refresh only when it changes.
 */
#include "gui/C_TSmartGridLayout.h"

#include "gui/C_TWebcamContainer.h"

#include <QWidget>

#include <algorithm>

namespace {

// The division search and the walk follow columns: a grid is always filled
// column by column, whatever fill rule the caller named.
unsigned int Normalised(unsigned int direction)
{
    return direction | C_TSmartGridLayout::FillColumns;
}

C_TWebcamContainer* Container(QLayoutItem* item)
{
    // Gives null for a null item, for an item without a widget and for a widget of another class,
    // so callers need only one test.
    return item != nullptr ? qobject_cast<C_TWebcamContainer*>(item->widget()) : nullptr;
}

} // namespace

C_TSmartGridLayout::C_TSmartGridLayout(unsigned long /*count*/, Direction direction)
    : m_direction(Normalised(direction))
{
}

C_TSmartGridLayout::C_TSmartGridLayout(QWidget* parent, unsigned long count, Direction direction)
    : C_TSmartGridLayout(count, direction)
{
    // Installing the layout hands its ownership to the parent widget.
    if (parent != nullptr)
        parent->setLayout(this);
}

C_TSmartGridLayout::~C_TSmartGridLayout()
{
    // The layout owns its items. Deleting a widget's item leaves the widget itself alive, as that
    // belongs to its parent.
    qDeleteAll(m_items);
}

void C_TSmartGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* C_TSmartGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* C_TSmartGridLayout::takeAt(int index)
{
    // The caller owns the item it gets. Null past the end is what ends the usual Qt loop that
    // takes items until none is left.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int C_TSmartGridLayout::GetItemHeight(QLayoutItem* item, int width)
{
    if (QWidget* widget = item->widget()) {
        // A height that depends on the width wins; otherwise the larger of hint and minimum
        // counts, so a widget with a small hint still gets its minimum.
        if (widget->hasHeightForWidth())
            return widget->heightForWidth(width);
        return std::max(widget->sizeHint().height(), widget->minimumSize().height());
    }
    if (item->hasHeightForWidth())
        return item->heightForWidth(width);
    return std::max(item->sizeHint().height(), item->minimumSize().height());
}

QVector<int> C_TSmartGridLayout::_ComputeRowHeights(int division, int itemWidth) const
{
    QVector<int> heights;
    const int n = count();
    if ((m_direction & FillColumns) != 0 && division > 0) {
        for (int row = 0; row < division; ++row) {
            int tallest = 0;
            // Column filling puts item i in row i % division: with 5 items and division 2, row 0
            // holds items 0, 2 and 4, and row 1 holds items 1 and 3. Each row is as tall as its
            // tallest item.
            for (int i = row; i < n; i += division)
                tallest = std::max(tallest, GetItemHeight(m_items.at(i), itemWidth));
            heights.append(tallest);
        }
    }
    if ((m_direction & FillRows) != 0 && n > 0 && division > 0) {
        for (int first = 0; first < n; first += division) {
            int tallest = 0;
            for (int i = first; i < std::min(n, first + division); ++i)
                tallest = std::max(tallest, GetItemHeight(m_items.at(i), itemWidth));
            heights.append(tallest);
        }
    }
    return heights;
}

QVector<int> C_TSmartGridLayout::_ComputeReduction(int division, int width, int height, float& reduction) const
{
    const QMargins margins = contentsMargins();
    // Needs at least one item and a division of at least 1: with no items _SubdivForDiv(1) is 0,
    // and the width would be divided by zero.
    const int columns = (m_direction & FillColumns) != 0 ? _SubdivForDiv(division) : division;
    const int columnWidth = width / columns;
    const QVector<int> heights = _ComputeRowHeights(division, columnWidth - margins.left() - margins.right());
    long long sum = 0;
    for (int entry : heights)
        sum += entry;
    // Each row loses its top and bottom margins before the heights are compared. Two rows of 300
    // in a height of 460 with margins of 5 leave 460 - 2 * 10 = 440 for 600, a reduction of about
    // 0.73. Rows that fit keep 1.0; they are not stretched.
    const long long available = height - static_cast<long long>(heights.size()) * (margins.top() + margins.bottom());
    reduction = sum > available ? static_cast<float>(available) / static_cast<float>(sum) : 1.0f;
    return heights;
}

int C_TSmartGridLayout::_OptimalDivision(int width, int height, QVector<int>* rowHeights, float* reduction) const
{
    const int n = count();
    int best = 1;
    // Below zero, so that division 1 is taken even when its score is 0.
    float bestScore = -1.0f;
    float bestReduction = 1.0f;
    QVector<int> bestHeights;
    for (int k = 1; k <= n; ++k) {
        float red = 1.0f;
        const QVector<int> heights = _ComputeReduction(k, width, height, red);
        // Scores a division by how much of its natural size each item keeps. Two 320 x 240 items
        // of fixed height in 640 x 240 without margins: one row gives two columns of 320 and a
        // score of 2; two rows are halved to 120 and score 0.5 each, 1 in all, so one row wins.
        const float columnWidth = static_cast<float>(width / _SubdivForDiv(k));
        float score = 0.0f;
        for (int i = 0; i < n; ++i) {
            const QSize hint = m_items.at(i)->sizeHint();
            const float shown = static_cast<float>(static_cast<int>(static_cast<float>(heights.value(i % k)) * red));
            // An item without a natural size is shown whole wherever it goes.
            const float hs = hint.height() > 0 ? shown / static_cast<float>(hint.height()) : 1.0f;
            const float ws = hint.width() > 0 ? columnWidth / static_cast<float>(hint.width()) : 1.0f;
            // The worse of the two ratios counts, capped at 1, so that extra room for one item
            // cannot make up for another that is shrunk.
            score += std::min(1.0f, std::min(hs, ws));
        }
        // Strictly greater: on a tie the smaller division stays.
        if (score > bestScore) {
            bestScore = score;
            best = k;
            bestReduction = red;
            bestHeights = heights;
        }
    }
    // The outputs are written only when both pointers are given.
    if (rowHeights != nullptr && reduction != nullptr) {
        *rowHeights = bestHeights;
        *reduction = bestReduction;
    }
    return best;
}

void C_TSmartGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // An empty grid has no columns, and the column width below would be a division by zero.
    if (m_items.isEmpty())
        return;
    const QMargins margins = contentsMargins();
    QVector<int> heights;
    float reduction = 1.0f;
    const int k = _OptimalDivision(rect.width(), rect.height(), &heights, &reduction);
    const bool fillColumns = (m_direction & FillColumns) != 0;
    const bool fromLeft = (m_direction & FromLeft) != 0;
    const bool fromTop = (m_direction & FromTop) != 0;
    const int columns = fillColumns ? _SubdivForDiv(k) : k;
    const int columnWidth = rect.width() / columns;
    if (reduction < 1.0f)
        for (int& entry : heights)
            entry = static_cast<int>(static_cast<float>(entry) * reduction);

    const int x0 = fromLeft ? rect.left() : rect.right() - columnWidth;
    const int y0 = fromTop ? rect.top() : rect.bottom() - heights.value(0);
    // Going down, a step adds the height of the row just left; going up, it subtracts that of the
    // row being entered, so q runs one ahead of r. With heights 100 and 80 and a bottom of 299,
    // row 0 starts at 199 and row 1 at 199 - 80 = 119.
    const int q0 = fromTop ? 0 : 1;
    int x = x0;
    int y = y0;
    int p = 0;
    int r = 0;
    int q = q0;
    QList<int> order;
    // The first pass places active containers and items that are no container, the second the
    // inactive containers. Position and row carry over between the passes, so the grid has no gap
    // where they meet.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_items.size(); ++i) {
            QLayoutItem* item = m_items.at(i);
            if (C_TWebcamContainer* container = Container(item)) {
                if (container->IsActive() != (pass == 0))
                    continue;
            } else if (pass == 1) {
                continue;
            }
            order.append(i);
            item->setGeometry(QRect(x + margins.left(), y + margins.top(),
                                    columnWidth - margins.left() - margins.right(),
                                    heights.value(r) - margins.top() - margins.bottom()));
            // p counts the places used in the current column (or row); after k of them the walk
            // moves to the next one. Five tiles with k = 2 fill the columns as 2, 2 and 1.
            if (p == k - 1) {
                if (fillColumns) {
                    x += fromLeft ? columnWidth : -columnWidth;
                    y = y0;
                    r = 0;
                    q = q0;
                } else {
                    y += fromTop ? heights.value(q) : -heights.value(q);
                    ++q;
                    ++r;
                    x = x0;
                }
                p = 0;
            } else if (fillColumns) {
                y += fromTop ? heights.value(q) : -heights.value(q);
                ++q;
                ++r;
                ++p;
            } else {
                x += fromLeft ? columnWidth : -columnWidth;
                ++p;
            }
        }
    }
    // A plain resize that keeps the order asks for no refresh.
    if (order != m_lastOrder)
        for (QLayoutItem* item : qAsConst(m_items))
            if (C_TWebcamContainer* container = Container(item))
                container->AskToRefresh();
    m_lastOrder = order;
}
