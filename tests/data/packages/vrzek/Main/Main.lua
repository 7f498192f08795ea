-- The home package of the fixtures: records what its set-up saw.
function TInitLocal(parameter)
    HOME_PARAMETER = parameter
end

function TFrameUpdate()
    HOME_FRAMES = (HOME_FRAMES or 0) + 1
    return true
end

function TShut()
    return true
end
