-- TilesProbe: a table for the tests of the webcams tab. The room shares each
-- participant's webcam as it always does; the probe turns the side panel to
-- its webcams tab, and "s" typed on a participant's board stops that
-- participant's webcam. It logs the servers' verdicts on the media it sends.

PROBE_SCENE = 52
RIGHT_TAB_WEBCAMS = 0
-- The window turns its side panel to the chat as the table opens: the probe
-- turns it to the webcams a few frames later.
PROBE_FRAMES_BEFORE_TAB = 10

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

Receiver = ZEK.EventReceiver.Receiver

function Receiver:KeyPress(key, text, repeated)
    if text ~= "s" or repeated then
        return false
    end
    TShareWebcam(false, 0, 0, 0)
    TLog("TilesProbe > webcam stopped")
    return true
end

function Receiver:SetUnsufficientBandwidth(excluded, id, medium, second)
    TLog(string.format("TilesProbe > SetUnsufficientBandwidth %s %d", tostring(excluded), medium))
end

function TInitLocal(parameter)
    ShowTheTable()
    PROBE_RECEIVER = Receiver()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    PROBE_FRAMES = 0
    TLog("TilesProbe > session started")
    return true
end

function TFrameUpdate()
    if PROBE_FRAMES == nil then
        return true
    end
    PROBE_FRAMES = PROBE_FRAMES + 1
    if PROBE_FRAMES == PROBE_FRAMES_BEFORE_TAB then
        ZEK.GUI():GetRightPanel():SetActiveTab(RIGHT_TAB_WEBCAMS)
        TLog("TilesProbe > webcams tab shown")
    end
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
