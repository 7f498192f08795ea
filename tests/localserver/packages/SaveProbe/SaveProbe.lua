-- SaveProbe: a table for the tests of saving and exporting a room. A red
-- disc sits in the middle of the scene; a click on it asks the window for a
-- save during the meeting, and the receiver logs how that request ended.
-- Beside it, the room's whole table (zone 255) holds what an export writes
-- out: a document of two white pages and two sticky notes.

PROBE_SCENE = 52
-- The zone of the whole room: an export without named zones writes it.
PROBE_WHOLE_ROOM = 255

Disc = ZEK.Sprite.Disc
ViewerWidget = ZEK.Sprite.ViewerWidget
ViewerPage = ZEK.Sprite.ViewerPage
Postit = ZEK.Sprite.Postit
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

function TInitLocal(parameter)
    PROBE_DISC_BITMAP = MakeBitmap("disc.png")
    PROBE_PAGE = MakeBitmap("page.png")
    PROBE_NOTE = PROBE_PAGE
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

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
