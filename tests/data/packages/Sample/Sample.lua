-- A table package of the fixtures.
function TInitLocal(parameter)
    SAMPLE_PARAMETER = parameter
end

function TFrameUpdate()
    return true
end

function TShut()
    return true
end
