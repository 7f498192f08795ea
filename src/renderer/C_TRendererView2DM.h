#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

class C_TRendererDisplay;
class C_TScene;
class C_TSceneObject;
class I_TItem;

// The board's render view: the one object through which the core, the items
// and the scripts reach the board. It opens the display with its sixteen
// scenes (index i on layer 50 + i, 15 drawn on top, 2 the table scene),
// forwards the core tick and the widget's paint to it, fades out the objects
// of deleted items, and keeps the cameras in a save's view file. A
// process-wide singleton, null until created; GUI thread only.
class C_TRendererView2DM
{
public:
    static constexpr int kSceneCount = 16;
    static constexpr int kFirstSceneLayer = 50;
    static constexpr int kTableScene = 2;
    static constexpr int kTopScene = 15;
    static constexpr int kCanvasBounds = 65000;

    // What the view reaches above the renderer. Empty hooks: no object is
    // found for an item, the board is never resized, the save registers
    // nothing and the room has a single zone.
    struct S_THooks
    {
        // The scene object of a board item, or null.
        std::function<C_TSceneObject*(I_TItem*)> sceneObjectOf;
        // Tells the item its object is gone (it must not reach it again).
        std::function<void(I_TItem*)> sceneObjectDeleted;
        // Places the board widget at (0, 0) with that size.
        std::function<void(int, int)> setBoardGeometry;
        std::function<void(const QString&)> addFileToSave;
        // How many zones the room names.
        std::function<int()> zoneNameCount;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    virtual ~C_TRendererView2DM();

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

    // Builds the display and its sixteen scenes, each on a canvas of the
    // board widget's size. Called once per renderer.
    virtual bool OpenRenderer();
    // Releases and deletes the display with its scenes.
    virtual bool CloseRenderer();
    // One core tick of the display.
    virtual bool Update(unsigned int ms);
    // Draws one frame of the board (from the board widget's paint handler).
    virtual void Render();
    // Hands the item's object to the scene it was made for; false without one.
    virtual bool OnAddItem(I_TItem* item);
    // The item leaves the table: item and object forget each other, then the
    // object fades out over 0.2 s and its scene removes it.
    virtual void OnRemoveItem(I_TItem* item);

    // Scene 0 to 15, or null (also before OpenRenderer and after CloseRenderer).
    virtual C_TScene* GetScene(int index);
    C_TRendererDisplay* GetDisplay() const { return m_display.get(); }

    virtual bool SetViewportSize(const unsigned int& width, const unsigned int& height);
    // The board widget's size while shown, else the main window's.
    virtual void GetViewportSize(unsigned int& width, unsigned int& height);
    void SetFullScreen(bool) {}
    bool GetFullScreen() const { return m_fullScreen; }
    void SetGlobalScale(float scale) { m_globalScale = scale; }
    float GetGlobalScale() const { return m_globalScale; }
    void SetShowCursor(bool) {}
    bool GetShowCursor() const { return m_showCursor; }
    void SetWebViewUrl(const QString&) {}
    void ShowWebView(bool) {}

    // The table camera keeps the item synchronised with its position.
    void SetCameraSynch(I_TItem* item);
    bool FollowInProgress() const;

    // Writes "view.vorl" (the cameras) and "preview.jpg" into the save folder
    // (its path ends with a separator).
    virtual void Save(const QString& folder);
    // Restores the cameras of "view.vorl" at once and mirrors them into the
    // scene items.
    virtual void Load(const QString& folder);

protected:
    C_TRendererView2DM();
    // Installs a view (or a test stand-in), owned by the class from then on.
    static void SetInstance(C_TRendererView2DM* instance)
    {
        if (_instance != instance)
            delete _instance;
        _instance = instance;
    }

private:
    std::unique_ptr<C_TRendererDisplay> m_display;
    std::array<C_TScene*, kSceneCount> m_scenes{};
    bool m_fullScreen = false;
    float m_globalScale = 1.0f;
    bool m_showCursor = true;

    inline static C_TRendererView2DM* _instance = nullptr;
};
