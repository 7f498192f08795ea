-- The home package: runs from start-up until a room is entered. The sign-in
-- panel and the room list are the window's own; the script keeps the home
-- table ticking and hands the chosen parameter on.
HOME = { parameter = "", frames = 0 }

function TInitLocal(parameter)
    HOME.parameter = parameter or ""
end

function TFrameUpdate()
    HOME.frames = HOME.frames + 1
    return true
end

function TShut()
    return true
end
