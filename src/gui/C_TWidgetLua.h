#pragma once

#include <QWidget>

class I_TAdminGUI;

// The base of every panel the scripts can show, hide, move and dock. On the
// table (the default) it places itself inside its parent's area from a dock
// side, four margins and a centre offset whenever that area changes size, one
// pixel right of and below the computed corner; off the table it lives in an
// ordinary layout and never moves itself.
class C_TWidgetLua : public QWidget
{
public:
    // Dock values: none (centre offset), the four sides, the four corners, the centre.
    enum e_TDock
    {
        DOCK_NONE = 0,
        DOCK_TOP = 1,
        DOCK_BOTTOM = 2,
        DOCK_LEFT = 3,
        DOCK_RIGHT = 4,
        DOCK_TOP_LEFT = 5,
        DOCK_TOP_RIGHT = 6,
        DOCK_BOTTOM_LEFT = 7,
        DOCK_BOTTOM_RIGHT = 8,
        DOCK_CENTER = 9,
    };

    C_TWidgetLua(QWidget* parent, I_TAdminGUI* mainWindow);

    virtual int GetDock() { return m_dock; }
    // Takes effect at the next placement.
    virtual void SetDock(int dock) { m_dock = dock; }
    virtual int GetMarginLeft() { return m_marginLeft; }
    virtual int GetMarginRight() { return m_marginRight; }
    virtual int GetMarginTop() { return m_marginTop; }
    virtual int GetMarginBottom() { return m_marginBottom; }
    virtual void SetMarginLeft(int margin);
    virtual void SetMarginRight(int margin);
    virtual void SetMarginTop(int margin);
    virtual void SetMarginBottom(int margin);
    virtual void GiveFocus();
    // Shows or hides the panel; the board keeps the keyboard either way.
    virtual void SetVisible(bool visible);
    // Places the panel inside an area of that size.
    virtual void OnResize(int width, int height);

    void SetX(int x);
    void SetY(int y);
    // The stored centre offsets, not the widget's position.
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetIsOnTable(bool onTable);
    bool GetIsOnTable() const { return m_onTable; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    I_TAdminGUI* MainWindow() const { return m_mainWindow; }

private:
    void Replace();

    int m_x = 0;
    int m_y = 0;
    int m_dock = DOCK_NONE;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    bool m_onTable = true;
    I_TAdminGUI* m_mainWindow = nullptr;
};
