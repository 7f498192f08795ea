-- ScriptProbe: a table for the tests of the script functions that reach
-- outside the board. One red disc sits in the middle of an empty scene; a
-- click on it hands an address and the export folder to the desktop's
-- opener, then fades the disc out. Ctrl+K typed on the board is logged by
-- a shortcut whose Callback is defined only once the session starts, and
-- which redefines itself when first called.

PROBE_SCENE = 52
PROBE_ADDRESS = "https://example.org/corvale-probe"

Disc = ZEK.Sprite.Disc
ProbeKeys = ZEK.Shortcut.ProbeKeys

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

function Disc:OnClick(button, x, y)
    TLog("ScriptProbe > disc clicked")
    TOpenUrl(PROBE_ADDRESS)
    TOpenExportFolder()
    -- From fully visible, it loses half of its full opacity each second:
    -- gone after two.
    TSetFading(self:GetID(), 1, -0.5)
    return true
end

function TInitLocal(parameter)
    PROBE_BITMAP = ZEK.Bitmap(0)
    PROBE_BITMAP:Initialize("disc.png", "TPackage", "disc.png", false, false)
    ShowTheTable()
    PROBE_KEYS = ProbeKeys("Ctrl+K")
    return true
end

function TInitGlobal()
    local disc = Disc(0, true)
    disc:SetClass("Disc")
    disc:AddBitmap(PROBE_BITMAP)
    disc:SetCurrentBitmapIndex(0)
    disc:SetPos(0, 0, 1)
    disc:SetFocus(true)
    TSetParent(disc:GetID(), PROBE_SCENE)
    PROBE_DISC = disc
    return true
end

-- Where the window shows the disc, for the pointer of the test.
function TStartSession()
    ShowTheTable()
    function ProbeKeys:Callback()
        TLog("ScriptProbe > shortcut typed")
        -- The shortcut keeps the function it found first.
        function ProbeKeys:Callback()
            TLog("ScriptProbe > shortcut redefined")
        end
        return true
    end
    TLog("ScriptProbe > session started")
    -- What the account and the backend tell the table: the room's code leads
    -- to this package, and a private meeting of its own can be made.
    local package, guests, result = TGetMeetingInfo("PROBE1")
    local meeting, created = TCreateMeeting("ScriptProbe", "Probe-Meeting", 0, 3600, "")
    TLog(string.format("ScriptProbe > signed in %s, PROBE1 leads to %s with %d guests (%d), meeting created (%d)",
        tostring(TIsLogged()), package, guests, result, created))
    if PROBE_DISC ~= nil then
        local x, y = TSceneToScreen(PROBE_SCENE, PROBE_DISC:GetX(), PROBE_DISC:GetY())
        if x ~= nil then
            TLog(string.format("ScriptProbe > disc shown at %d, %d", x, y))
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
