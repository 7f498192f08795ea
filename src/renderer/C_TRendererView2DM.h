#pragma once

class C_TScene;
class I_TItem;

// The board's render view: sixteen scenes (0 to 15) and the viewport. A
// process-wide singleton, null until created. Today it
// has no scenes and forgets nothing.
class C_TRendererView2DM
{
public:
    virtual ~C_TRendererView2DM() = default;

    static C_TRendererView2DM* getInstance() { return _instance; }
    static void Create()
    {
        if (!_instance)
            _instance = new C_TRendererView2DM();
    }
    static void Destroy()
    {
        delete _instance;
        _instance = nullptr;
    }

    // Scene 0 to 15, or null.
    virtual C_TScene* GetScene(int /*index*/) { return nullptr; }
    virtual void GetViewportSize(unsigned int& width, unsigned int& height)
    {
        width = 0;
        height = 0;
    }
    // Draws one frame of the board: opens the renderer's frame, draws the
    // scenes and closes it (from the board widget's paint handler).
    virtual void Render() {}
    // Forgets the drawing of an item that leaves the table.
    virtual void OnRemoveItem(I_TItem* /*item*/) {}

protected:
    C_TRendererView2DM() = default;
    // Installs a view (or a test stand-in), owned by the class from then on.
    static void SetInstance(C_TRendererView2DM* instance)
    {
        if (_instance != instance)
            delete _instance;
        _instance = instance;
    }

private:
    inline static C_TRendererView2DM* _instance = nullptr;
};
