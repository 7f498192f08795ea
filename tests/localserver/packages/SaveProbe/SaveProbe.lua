-- SaveProbe: a table for the tests of saving and exporting a room. A red
-- disc sits in the middle of the scene; a click on it asks the window for a
-- save during the meeting, and the receiver logs how that request ended.
-- Beside it, the room's whole table (zone 255) holds what an export writes
-- out: a document of two white pages, a whiteboard with one drawn page, two
-- sticky notes, a note of two filled zones, a shape and a diagram.

PROBE_SCENE = 52
-- The zone of the whole room: an export without named zones writes it.
PROBE_WHOLE_ROOM = 255

Disc = ZEK.Sprite.Disc
ViewerWidget = ZEK.Sprite.ViewerWidget
ViewerPage = ZEK.Sprite.ViewerPage
Postit = ZEK.Sprite.Postit
WhiteBoard = ZEK.Sprite.WhiteBoard
WhiteBoardPage = ZEK.Sprite.WhiteBoardPage
Stroke = ZEK.Sprite.Stroke
MultipleEdit = ZEK.Sprite.MultipleEdit
FixedEditZone = ZEK.Sprite.FixedEditZone
Shape = ZEK.Sprite.Shape
ShapePart = ZEK.Sprite.ShapePart
Diagram = ZEK.Sprite.Diagram
SaveProbeEvents = ZEK.EventReceiver.SaveProbeEvents

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

local function MakeBitmap(file)
    local bitmap = ZEK.Bitmap(0)
    bitmap:Initialize(file, "TPackage", file, false, false)
    return bitmap
end

function Disc:OnClick(button, x, y)
    TLog("SaveProbe > save asked")
    ZEK.App():GetRoom():AskToSave()
    return true
end

-- How the window answered: true once the save was written, false when it
-- was refused or called off.
function SaveProbeEvents:FinishSaveMeeting(saved)
    TLog("SaveProbe > FinishSaveMeeting " .. tostring(saved))
    return true
end

local function Place(sprite, class, bitmap, x, y, z)
    sprite:SetClass(class)
    if bitmap ~= nil then
        sprite:AddBitmap(bitmap)
        sprite:SetCurrentBitmapIndex(0)
    end
    sprite:SetPos(x, y, z)
    TSetParent(sprite:GetID(), PROBE_SCENE)
    return sprite
end

-- The document: a widget whose members are its two pages.
local function MakeDocument()
    local document = Place(ViewerWidget(0, true), "ViewerWidget", PROBE_PAGE, -260, 0, 1)
    for index = 1, 2 do
        local page = Place(ViewerPage(0, true), "ViewerPage", PROBE_PAGE, -260 + 30 * index, 30 * index, 1 + index)
        document.MemberSprites["page" .. index] = page
    end
    document:SetZone(PROBE_WHOLE_ROOM)
    return document
end

-- A sticky note: its text is a member text item.
local function MakeNote(text, x, y)
    local note = Place(Postit(0, true), "Postit", PROBE_NOTE, x, y, 1)
    local words = ZEK.Text(0, true)
    words:SetText(text)
    note.MemberTexts.text = words
    note:SetZone(PROBE_WHOLE_ROOM)
    return note
end

-- The whiteboard: one page, with a stroke drawn on it as a child sprite.
local function MakeWhiteBoard()
    local board = Place(WhiteBoard(0, true), "WhiteBoard", PROBE_PAGE, -260, -220, 1)
    local page = Place(WhiteBoardPage(0, true), "WhiteBoardPage", PROBE_PAGE, -260, -220, 2)
    local stroke = Place(Stroke(0, true), "Stroke", PROBE_STROKE, -250, -210, 3)
    TSetParent(stroke:GetID(), page:GetID())
    board.MemberSprites.page1 = page
    board:SetZone(PROBE_WHOLE_ROOM)
    return board
end

-- A note of several zones, each zone's text a member text item.
local function MakeMultipleNote(texts, x, y)
    local note = Place(MultipleEdit(0, true), "MultipleEdit", PROBE_NOTE, x, y, 1)
    for index, text in ipairs(texts) do
        local zone = Place(FixedEditZone(0, true), "FixedEditZone", PROBE_NOTE, x, y + 40 * index, 1 + index)
        local words = ZEK.Text(0, true)
        words:SetText(text)
        zone.MemberTexts.text = words
        note.MemberSprites["zone" .. index] = zone
    end
    note:SetZone(PROBE_WHOLE_ROOM)
    return note
end

-- A shape drawn of three parts, its child sprites.
local function MakeShape(x, y)
    local shape = Place(Shape(0, true), "Shape", PROBE_STROKE, x, y, 1)
    for index = 1, 3 do
        local part = Place(ShapePart(0, true), "ShapePart", PROBE_STROKE, x + 20 * index, y, 2)
        TSetParent(part:GetID(), shape:GetID())
    end
    shape:SetZone(PROBE_WHOLE_ROOM)
    return shape
end

function TInitLocal(parameter)
    PROBE_DISC_BITMAP = MakeBitmap("disc.png")
    PROBE_PAGE = MakeBitmap("page.png")
    PROBE_NOTE = PROBE_PAGE
    PROBE_STROKE = MakeBitmap("stroke.png")
    ShowTheTable()
    return true
end

function TInitGlobal()
    local disc = Place(Disc(0, true), "Disc", PROBE_DISC_BITMAP, 0, 0, 5)
    disc:SetFocus(true)
    PROBE_DISC = disc
    MakeDocument()
    MakeNote("Premier point", 200, -120)
    MakeNote("Second point", 200, 120)
    MakeWhiteBoard()
    MakeMultipleNote({"Zone une", "Zone deux"}, 420, -200)
    MakeShape(420, 160)
    Place(Diagram(0, true), "Diagram", PROBE_PAGE, -260, 240, 1):SetZone(PROBE_WHOLE_ROOM)
    return true
end

function TStartSession()
    ShowTheTable()
    PROBE_EVENTS = PROBE_EVENTS or SaveProbeEvents()
    TLog("SaveProbe > session started")
    if PROBE_DISC ~= nil then
        local x, y = TSceneToScreen(PROBE_SCENE, PROBE_DISC:GetX(), PROBE_DISC:GetY())
        if x ~= nil then
            TLog(string.format("SaveProbe > disc shown at %d, %d", x, y))
        end
    end
    return true
end

function TFrameUpdate()
    return true
end

-- An export of the table: the script's own part is a log line.
function TExport()
    TLog("SaveProbe > TExport")
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
