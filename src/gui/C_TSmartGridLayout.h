#pragma once

#include <QLayout>
#include <QList>
#include <QVector>

// The webcam panel's grid: at every geometry change it chooses the number of
// rows that shows the tiles largest, and places the tiles that show video
// first. Every widget it holds is a C_TWebcamContainer.
class C_TSmartGridLayout : public QLayout
{
public:
    enum DirectionFlag : unsigned int
    {
        FromLeft = 0x001,
        FromTop = 0x010,
        FillColumns = 0x100,
        FillRows = 0x200,
    };
    using Direction = unsigned int;

    // The count is the panel's; no computation of the layout reads it.
    C_TSmartGridLayout(unsigned long count, Direction direction);
    C_TSmartGridLayout(QWidget* parent, unsigned long count, Direction direction);
    ~C_TSmartGridLayout() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction direction() const { return m_direction; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return m_items.size(); }
    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect& rect) override;

    // The height an item asks at the given width.
    static int GetItemHeight(QLayoutItem* item, int width);

    // The division (rows with FillColumns) that shows the items largest, with
    // its row heights and reduction factor.
    int _OptimalDivision(int width, int height, QVector<int>* rowHeights, float* reduction) const;
    int _SubdivForDiv(int division) const { return (count() - 1) / division + 1; }
    QVector<int> _ComputeReduction(int division, int width, int height, float& reduction) const;
    QVector<int> _ComputeRowHeights(int division, int itemWidth) const;

private:
    QList<QLayoutItem*> m_items;
    Direction m_direction;
    QList<int> m_lastOrder;
};
